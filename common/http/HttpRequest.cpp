/*
 * Creates requests, stores their settings and carries them to their end. A request starts Pending
 * and is finished exactly once: Abort here, or the HttpTransfer that runs it, calls Finish, which
 * records the outcome and then hands the request to its callback.
 */
#include "common/http/HttpRequest.h"

#include <algorithm>
#include <cassert>
#include <cctype>

namespace zelvaro {
namespace {

// The four-iterator std::equal also compares lengths, so a prefix does not match. The casts matter
// because std::tolower is undefined for negative char values.
bool SameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url) {
  return std::shared_ptr<HttpRequest>(new HttpRequest(HttpMethod::Get, std::move(url)));
}

std::shared_ptr<HttpRequest> HttpRequest::PostForm(std::string url, const FormFields& fields) {
  return Post(std::move(url), FormEncode(fields), "application/x-www-form-urlencoded");
}

std::shared_ptr<HttpRequest> HttpRequest::Post(std::string url, std::string body,
                                               std::string content_type) {
  std::shared_ptr<HttpRequest> request(new HttpRequest(HttpMethod::Post, std::move(url)));
  request->body_ = std::move(body);
  request->content_type_ = std::move(content_type);
  return request;
}

void HttpRequest::SetHeader(std::string name, std::string value) {
  // HttpTransfer builds its header list while it is constructed, so a header added later would not
  // be sent.
  assert(!sent_ && "HttpRequest: headers are set before Send");
  headers_.emplace_back(std::move(name), std::move(value));
}

void HttpRequest::SetTimeoutSeconds(int seconds) {
  // Negative values become 0, which means no limit: -5 is stored as 0.
  timeout_seconds_ = std::max(seconds, 0);
}

void HttpRequest::SetMaxResponseBytes(std::size_t bytes) {
  max_response_bytes_ = bytes;
}

void HttpRequest::OnComplete(Callback callback) {
  callback_ = std::move(callback);
}

void HttpRequest::SetClientCertificate(std::string certificate_file, std::string key_file) {
  client_certificate_file_ = std::move(certificate_file);
  client_key_file_ = std::move(key_file);
}

void HttpRequest::SetCaFile(std::string ca_file) {
  ca_file_ = std::move(ca_file);
}

void HttpRequest::SetFollowRedirects(bool follow) {
  follow_redirects_ = follow;
}

void HttpRequest::Abort() {
  if (IsDone()) return;
  // Set before Finish so that the callback already sees aborted() as true.
  aborted_ = true;
  Finish(HttpOutcome::ConnectionError, "Request aborted");
}

std::optional<std::string> HttpRequest::ResponseHeader(std::string_view name) const {
  for (const auto& [key, value] : response_headers_) {
    if (SameLetters(key, name)) return value;
  }
  return std::nullopt;
}

void HttpRequest::Finish(HttpOutcome outcome, std::string error) {
  assert(!IsDone() && outcome != HttpOutcome::Pending);
  outcome_ = outcome;
  error_ = std::move(error);
  // Moved out first: the callback may drop the last other owner or set a new callback.
  Callback callback = std::move(callback_);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly.
  callback_ = nullptr;
  if (callback) callback(*this);
}

}  // namespace zelvaro

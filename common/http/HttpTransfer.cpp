/*
 * Carries one request over a libcurl easy handle. The constructor marks the request as sent and
 * configures the handle; while libcurl drives it, OnHeader and OnBody count bytes through Take and
 * store the answer in the request. Complete then turns the result code into an outcome, while the
 * Fail methods and Discard cover endings without one. The handle holds raw pointers to this
 * object, which is why it can't be copied.
 */
#include "common/http/HttpTransfer.h"

#include <string_view>

namespace zelvaro {
namespace {

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Blank text has no first character to keep; returning here also keeps npos out of the
  // arithmetic below. For " a b\r\n", first is 1 and last is 3, giving the three characters "a b".
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != text.npos;
}

}  // namespace

HttpTransfer::HttpTransfer(std::shared_ptr<HttpRequest> request, double started_at)
    : request_(std::move(request)), started_at_(started_at) {
  request_->sent_ = true;
  // A failed set-up leaves the request marked as sent and still Pending, so FailSetup has to end
  // it.
  set_up_ = SetUp();
}

HttpTransfer::~HttpTransfer() {
  // The handle refers to the header list, so it goes first. The list may be null, which
  // curl_slist_free_all accepts.
  if (handle_) curl_easy_cleanup(handle_);
  curl_slist_free_all(header_list_);
}

bool HttpTransfer::TimedOut(double now) const {
  const int limit = request_->timeout_seconds();
  // With a limit of 5 and a start at 100.0, the request is timed out from 105.0 on; a limit of 0
  // never expires.
  return limit > 0 && now - started_at_ >= limit;
}

bool HttpTransfer::SetUp() {
  const HttpRequest& request = *request_;
  handle_ = curl_easy_init();
  if (!handle_) return false;
  CURLcode code = CURLE_OK;
  // Keeps the first error and skips the options after it. curl_easy_setopt is variadic, so each
  // value must already have the type libcurl reads: long for flags (hence 1L), curl_off_t for the
  // _LARGE options.
  auto set = [&](CURLoption option, auto value) {
    if (code == CURLE_OK) code = curl_easy_setopt(handle_, option, value);
  };
  set(CURLOPT_URL, request.url().c_str());
  set(CURLOPT_PRIVATE, static_cast<void*>(this));
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_ERRORBUFFER, error_buffer_);
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, request.follow_redirects() ? 1L : 0L);
  set(CURLOPT_MAXREDIRS, 8L);
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  if (!request.client_certificate_file().empty()) {
    set(CURLOPT_SSLCERT, request.client_certificate_file().c_str());
    set(CURLOPT_SSLKEY, request.client_key_file().c_str());
  }
  if (!request.ca_file().empty()) set(CURLOPT_CAINFO, request.ca_file().c_str());
  set(CURLOPT_ACCEPT_ENCODING, "");
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_response_bytes()));
  set(CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
  set(CURLOPT_WRITEDATA, static_cast<void*>(this));
  set(CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
  set(CURLOPT_HEADERDATA, static_cast<void*>(this));
  // libcurl does not copy POSTFIELDS, so the request's body must stay alive and unchanged during
  // the transfer. The explicit size lets the body contain zero bytes.
  if (request.method() == HttpMethod::Post) {
    set(CURLOPT_POST, 1L);
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body().size()));
    set(CURLOPT_POSTFIELDS, request.body().data());
  }
  if (code != CURLE_OK) return false;
  return SetHeaders();
}

bool HttpTransfer::SetHeaders() {
  const HttpRequest& request = *request_;
  std::vector<std::string> lines;
  for (const auto& [name, value] : request.headers()) {
    // A line break inside a name or value would end that header and start another one, so the
    // whole set-up fails instead.
    if (HasLineBreak(name) || HasLineBreak(value)) return false;
    // libcurl sends "Name;" as a header with an empty value; "Name:" would remove it.
    lines.push_back(value.empty() ? name + ";" : name + ": " + value);
  }
  if (request.method() == HttpMethod::Post) {
    if (HasLineBreak(request.content_type())) return false;
    lines.push_back("Content-Type: " + request.content_type());
    lines.push_back("Expect:");  // no 100-continue round trip before large bodies
  }
  for (const std::string& line : lines) {
    // The append copies the text, so `lines` may go away afterwards. On failure it returns null
    // and leaves the old list intact, so header_list_ is replaced only on success and the
    // destructor can still free it.
    curl_slist* longer = curl_slist_append(header_list_, line.c_str());
    if (!longer) return false;
    header_list_ = longer;
  }
  return curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, header_list_) == CURLE_OK;
}

// Headers and body share one running total that is not reset between redirects. With a limit of
// 100, 60 and then 40 bytes pass, and one more byte fails. Once set, too_large_ stays set.
bool HttpTransfer::Take(std::size_t bytes) {
  received_ += bytes;
  too_large_ = too_large_ || received_ > request_->max_response_bytes();
  return !too_large_;
}

size_t HttpTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<HttpTransfer*>(self);
  const size_t bytes = size * count;
  // Returning fewer bytes than were offered makes libcurl stop with a write error; Complete checks
  // too_large_ first and so reports the size instead.
  if (!transfer->Take(bytes)) return 0;
  transfer->request_->response_body_.append(data, bytes);
  return bytes;
}

size_t HttpTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<HttpTransfer*>(self);
  const size_t bytes = size * count;
  if (!transfer->Take(bytes)) return 0;
  transfer->ReadHeaderLine(std::string_view(data, bytes));
  return bytes;
}

void HttpTransfer::ReadHeaderLine(std::string_view line) {
  HttpHeaders& headers = request_->response_headers_;
  // Each status line starts a new response (after a redirect or an interim 1xx answer).
  if (line.starts_with("HTTP/")) {
    headers.clear();
    return;
  }
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return;
  headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                       std::string(Trim(line.substr(colon + 1))));
}

// The request must still be Pending, because Finish asserts it; one already ended by Abort must
// not get here. The status is stored before Finish since the callback may read it. Statuses below
// 400 count as success, so an unfollowed 302 does too.
void HttpTransfer::Complete(CURLcode code) {
  long status = 0;
  curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
  request_->status_code_ = status;
  if (too_large_ || code == CURLE_FILESIZE_EXCEEDED) {
    request_->Finish(
        HttpOutcome::DataError,
        "Response larger than " + std::to_string(request_->max_response_bytes()) + " bytes");
  } else if (code == CURLE_BAD_CONTENT_ENCODING) {
    request_->Finish(HttpOutcome::DataError, "Response could not be decoded");
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    request_->Finish(HttpOutcome::ConnectionError, "Request timeout");
  } else if (code != CURLE_OK) {
    // libcurl may leave the buffer empty, in which case its general text for the code is used.
    const std::string detail = error_buffer_[0] ? error_buffer_ : curl_easy_strerror(code);
    request_->Finish(HttpOutcome::ConnectionError, detail);
  } else if (status >= 400) {
    request_->Finish(HttpOutcome::HttpError, "HTTP error " + std::to_string(status));
  } else {
    request_->Finish(HttpOutcome::Success, "");
  }
}

void HttpTransfer::FailTimeout() {
  request_->Finish(HttpOutcome::ConnectionError, "Request timeout");
}

void HttpTransfer::FailSetup() {
  request_->Finish(HttpOutcome::ConnectionError, "Request could not be set up (bad URL or header)");
}

void HttpTransfer::Discard() {
  // Abort reaches Finish, which would run the callback if it were still there. If the request has
  // already ended, Abort does nothing.
  request_->callback_ = nullptr;
  request_->Abort();
}

}  // namespace zelvaro

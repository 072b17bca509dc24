#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/base/UrlEncoding.h"

namespace zelvaro {

enum class HttpMethod { Get, Post };

// How a request ended. Pending until it has.
enum class HttpOutcome {
  Pending,
  Success,          // a status below 400 arrived with its whole body
  ConnectionError,  // no answer: refused, unresolved, broken, timed out, aborted, bad TLS
  HttpError,        // the server answered with a status of 400 or more (body kept)
  DataError,        // an answer arrived but could not be taken: too large, bad encoding
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// One HTTP call: what to send, and once done, what came back. Built with Get, PostForm or Post,
// set up, then handed to HttpClient::Send. Lives in shared ownership so the client, a routine
// awaiting it and the code that made it can each hold it. Main-thread (client's thread) only.
class HttpRequest {
 public:
  using Callback = std::function<void(HttpRequest&)>;

  static constexpr std::size_t kDefaultMaxResponseBytes = 8 * 1024 * 1024;

  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  static std::shared_ptr<HttpRequest> Get(std::string url);
  // application/x-www-form-urlencoded body of the pairs, in order.
  static std::shared_ptr<HttpRequest> PostForm(std::string url, const FormFields& fields);
  // The body as given, sent with the given Content-Type.
  static std::shared_ptr<HttpRequest> Post(std::string url, std::string body,
                                           std::string content_type);

  // Settings; they take effect when the request is sent.
  void SetHeader(std::string name, std::string value);
  // Whole seconds from Send until the request fails as "Request timeout"; 0 means no limit.
  void SetTimeoutSeconds(int seconds);
  // Response headers and body together; more fails the request as a data error.
  void SetMaxResponseBytes(std::size_t bytes);
  // Called once when the request ends, however it ends (also from Abort).
  void OnComplete(Callback callback);
  // Mutual TLS: the PEM client certificate and key files this request presents.
  void SetClientCertificate(std::string certificate_file, std::string key_file);
  // The PEM file of the authorities the server's certificate must chain to, instead of the
  // system's; verification stays on either way.
  void SetCaFile(std::string ca_file);
  // Off: a redirect answer ends the request as it stands instead of being followed (for calls
  // whose body must reach only the URL they were given). On by default.
  void SetFollowRedirects(bool follow);

  // Ends the request at once as a connection error "Request aborted" and runs the completion
  // callback. Does nothing once the request has ended.
  void Abort();

  HttpMethod method() const { return method_; }
  const std::string& url() const { return url_; }
  const std::string& body() const { return body_; }
  const std::string& content_type() const { return content_type_; }
  const HttpHeaders& headers() const { return headers_; }
  int timeout_seconds() const { return timeout_seconds_; }
  std::size_t max_response_bytes() const { return max_response_bytes_; }
  const std::string& client_certificate_file() const { return client_certificate_file_; }
  const std::string& client_key_file() const { return client_key_file_; }
  const std::string& ca_file() const { return ca_file_; }
  bool follow_redirects() const { return follow_redirects_; }

  bool sent() const { return sent_; }
  bool IsDone() const { return outcome_ != HttpOutcome::Pending; }
  bool aborted() const { return aborted_; }
  HttpOutcome outcome() const { return outcome_; }
  // The last status line's code; 0 when none arrived.
  long status_code() const { return status_code_; }
  // For failures, what went wrong in words; empty on success.
  const std::string& error() const { return error_; }
  const std::string& response_body() const { return response_body_; }
  const HttpHeaders& response_headers() const { return response_headers_; }
  // The first response header of that name, compared without regard to case.
  std::optional<std::string> ResponseHeader(std::string_view name) const;

 private:
  friend class HttpTransfer;
  HttpRequest(HttpMethod method, std::string url) : method_(method), url_(std::move(url)) {}
  void Finish(HttpOutcome outcome, std::string error);

  HttpMethod method_;
  std::string url_;
  std::string body_;
  std::string content_type_;
  HttpHeaders headers_;
  int timeout_seconds_ = 0;
  std::size_t max_response_bytes_ = kDefaultMaxResponseBytes;
  std::string client_certificate_file_;
  std::string client_key_file_;
  std::string ca_file_;
  bool follow_redirects_ = true;
  Callback callback_;

  bool sent_ = false;
  bool aborted_ = false;
  HttpOutcome outcome_ = HttpOutcome::Pending;
  long status_code_ = 0;
  std::string error_;
  std::string response_body_;
  HttpHeaders response_headers_;
};

}  // namespace zelvaro

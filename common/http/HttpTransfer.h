#pragma once

#include <curl/curl.h>

#include <memory>

#include "common/http/HttpRequest.h"

namespace zelvaro {

// One request on its libcurl easy handle: sets the handle up from the request, collects the
// answer into it, and turns libcurl's result into the request's outcome. Internal to the client.
class HttpTransfer {
 public:
  HttpTransfer(std::shared_ptr<HttpRequest> request, double started_at);
  ~HttpTransfer();
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  CURL* handle() const { return handle_; }
  const std::shared_ptr<HttpRequest>& request() const { return request_; }
  bool TimedOut(double now) const;

  // False when the handle could not be prepared (bad URL or header); such a transfer never runs
  // and ends with FailSetup.
  bool set_up() const { return set_up_; }
  // Each ends the request, running its callback.
  void Complete(CURLcode code);  // from libcurl's result code
  void FailTimeout();
  void FailSetup();
  // Ends the request as aborted without running its callback.
  void Discard();

 private:
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  bool SetUp();
  bool SetHeaders();
  bool Take(std::size_t bytes);
  void ReadHeaderLine(std::string_view line);

  std::shared_ptr<HttpRequest> request_;
  double started_at_;
  CURL* handle_ = nullptr;
  curl_slist* header_list_ = nullptr;
  std::size_t received_ = 0;
  bool too_large_ = false;
  bool set_up_ = false;
  char error_buffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace zelvaro

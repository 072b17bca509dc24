#pragma once

#include <map>
#include <memory>
#include <string>

namespace zelvaro::backend::testing {

struct Reply {
  int status = 0;
  std::string body;
  std::map<std::string, std::string> headers;  // lower-case names
};

// A keep-alive HTTP/1.1 client on loopback for driving a server in tests.
class TestClient {
 public:
  explicit TestClient(int port);
  ~TestClient();

  Reply Get(const std::string& target, const std::string& bearer = "");
  Reply PostJson(const std::string& target, const std::string& json, const std::string& bearer = "");
  Reply PostForm(const std::string& target, const std::string& form, const std::string& bearer = "");
  Reply Send(const std::string& method, const std::string& target, const std::string& body,
             const std::string& content_type, const std::string& bearer);
  // Writes raw bytes on a fresh connection and reads until the server closes it.
  std::string Raw(const std::string& bytes);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};



}  // namespace zelvaro::backend::testing

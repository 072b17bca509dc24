#include "tests/backend/TestClient.h"

#include <utility>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>

namespace zelvaro::backend::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

class TestClient::Impl {
 public:
  explicit Impl(int port) : port_(port), stream_(io_) {}

  // Returns status 0 only after two exchanges have failed in writing or reading. A refused
  // connection is different: Connect uses the throwing overload, so the exception leaves Send.
  Reply Send(const std::string& method, const std::string& target, const std::string& body,
             const std::string& content_type, const std::string& bearer) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (!connected_) Connect();
      http::request<http::string_body> request{http::string_to_verb(method), target, 11};
      request.set(http::field::host, "127.0.0.1");
      if (!content_type.empty()) request.set(http::field::content_type, content_type);
      if (!bearer.empty()) request.set(http::field::authorization, "Bearer " + bearer);
      request.body() = body;
      // Derives the length header from the body, so it must follow the assignment of the body.
      request.prepare_payload();
      beast::error_code error;
      http::write(stream_, request, error);
      http::response_parser<http::string_body> parser;
      // 64 << 20 is 67108864 bytes; a longer body makes the read fail like a broken connection.
      parser.body_limit(64 << 20);
      if (!error) http::read(stream_, buffer_, parser, error);
      if (error) {
        connected_ = false;
        stream_.close();
        continue;  // the server closed an idle connection: try once on a fresh one
      }
      const auto& response = parser.get();
      Reply reply{static_cast<int>(response.result_int()), response.body(), {}};
      for (const auto& field : response) {
        std::string name(field.name_string());
        std::transform(name.begin(), name.end(), name.begin(), ::tolower);
        // Assignment by name means that the last of several fields with the same name wins.
        reply.headers[name] = std::string(field.value());
      }
      if (!response.keep_alive()) {
        connected_ = false;
        stream_.close();
      }
      return reply;
    }
    return Reply{0, "connection failed", {}};
  }

  std::string Raw(const std::string& bytes) {
    tcp::socket socket(io_);
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_));
    asio::write(socket, asio::buffer(bytes));
    std::string received;
    beast::error_code error;
    char chunk[4096];
    for (;;) {
      std::size_t n = socket.read_some(asio::buffer(chunk), error);
      // Append before looking at the error: the loop ends on end of stream or any other failure,
      // and what arrived earlier is still returned.
      received.append(chunk, n);
      if (error) break;
    }
    return received;
  }

 private:
  void Connect() {
    // Bytes left from the previous connection would otherwise be parsed as the start of the next
    // response.
    buffer_.clear();
    stream_.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_));
    connected_ = true;
  }

  int port_;
  // Declared before stream_, which is constructed from it and must be destroyed first.
  asio::io_context io_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  bool connected_ = false;
};

TestClient::TestClient(int port) : impl_(std::make_unique<Impl>(port)) {}
TestClient::~TestClient() = default;

Reply TestClient::Get(const std::string& target, const std::string& bearer) {
  return impl_->Send("GET", target, "", "", bearer);
}

Reply TestClient::PostJson(const std::string& target, const std::string& json,
                           const std::string& bearer) {
  return impl_->Send("POST", target, json, "application/json", bearer);
}

Reply TestClient::PostForm(const std::string& target, const std::string& form,
                           const std::string& bearer) {
  return impl_->Send("POST", target, form, "application/x-www-form-urlencoded", bearer);
}

Reply TestClient::Send(const std::string& method, const std::string& target,
                       const std::string& body, const std::string& content_type,
                       const std::string& bearer) {
  return impl_->Send(method, target, body, content_type, bearer);
}

std::string TestClient::Raw(const std::string& bytes) { return impl_->Raw(bytes); }

}  // namespace zelvaro::backend::testing

#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace zelvaro::testing {

// A TLS server on 127.0.0.1 and a free port with a freshly made self-signed certificate for
// "127.0.0.1": no client that verifies certificates may trust it. Takes one connection, tries the
// handshake and remembers whether it succeeded.
class SelfSignedTlsServer {
 public:
  SelfSignedTlsServer();
  // Mutual TLS: also makes a client certificate and accepts only clients that present it. Writes
  // into `directory` the server's certificate ("server.pem", the one authority a client may
  // trust for it) and the client's certificate and key ("client.pem", "client-key.pem").
  explicit SelfSignedTlsServer(const std::string& directory);
  ~SelfSignedTlsServer();
  SelfSignedTlsServer(const SelfSignedTlsServer&) = delete;
  SelfSignedTlsServer& operator=(const SelfSignedTlsServer&) = delete;

  std::string Url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }
  // True once a client completed the handshake.
  bool handshake_completed() const { return handshake_completed_; }

 private:
  void Listen();
  void ServeOne();

  void* context_ = nullptr;  // SSL_CTX
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> handshake_completed_ = false;
  std::thread thread_;
};

}  // namespace zelvaro::testing

#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zelvaro::backend {

// One raw keep-alive connection to the server under test; reads wait at most a few seconds.
class RawConnection {
 public:
  explicit RawConnection(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawConnection() { close(fd_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  // The answer's body, or "" when the server closed the connection instead of answering.
  std::string Get(const std::string& path) {
    if (!Send(RequestFor(path))) return "";
    return ReadAnswer();
  }

  // Several requests in one write, the next sent before the last is answered; their answers'
  // bodies in order ("" for each one missing).
  std::vector<std::string> Pipeline(const std::vector<std::string>& paths) {
    std::string requests;
    for (const std::string& path : paths) requests += RequestFor(path);
    std::vector<std::string> answers;
    const bool sent = Send(requests);
    for (std::size_t i = 0; i < paths.size(); ++i) answers.push_back(sent ? ReadAnswer() : "");
    return answers;
  }

  bool Send(const std::string& text) {
    return connected_ && send(fd_, text.data(), text.size(), MSG_NOSIGNAL) ==
                             static_cast<ssize_t>(text.size());
  }

  // True once the server has closed its side.
  bool ClosedByServer() {
    if (!Readable()) return false;
    char byte;
    return recv(fd_, &byte, 1, 0) == 0;
  }

 private:
  static std::string RequestFor(const std::string& path) {
    return "GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n";
  }

  std::string ReadAnswer() {
    for (;;) {
      const auto head = in_.find("\r\n\r\n");
      if (head != std::string::npos) {
        const auto length_at = in_.find("Content-Length: ");
        const std::size_t length = std::stoul(in_.substr(length_at + 16));
        if (in_.size() >= head + 4 + length) {
          std::string body = in_.substr(head + 4, length);
          in_.erase(0, head + 4 + length);
          return body;
        }
      }
      if (!Readable()) return "";
      char chunk[4096];
      const ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
      if (got <= 0) return "";
      in_.append(chunk, static_cast<std::size_t>(got));
    }
  }

  bool Readable() {
    pollfd wait{fd_, POLLIN, 0};
    return poll(&wait, 1, 5000) == 1;
  }

  int fd_;
  bool connected_ = false;
  std::string in_;  // what was read beyond the answers taken so far
};

}  // namespace zelvaro::backend

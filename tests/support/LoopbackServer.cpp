/*
 * Runs a small HTTP server on the loopback interface for tests, on a thread of its own. Run waits
 * on a stop pipe, the listening socket and the open connections; Serve collects bytes until
 * ReadRequest finds a whole request, records it, asks the handler and sends the answer.
 * Connections belong to that thread until the destructor has joined it, while the recorded
 * requests are shared with the test under the mutex. Each connection carries one request and is
 * closed after its answer, unless the handler chooses to leave it unanswered.
 */
#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace zelvaro::testing {
namespace {

// Compares without regard to case, as HTTP header names require. With both ends given, std::equal
// also returns false for different lengths.
bool SameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The port in the address is left at 0, so the system picks a free one, and getsockname then tells
// which.
int BoundLoopbackSocket(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("loopback server: cannot bind a port on 127.0.0.1");
  }
  port = ntohs(address.sin_port);
  return fd;
}

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

void SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed connection
    // into an error instead of a SIGPIPE that would end the test.
    const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return;  // the client went away; nothing to answer any more
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

}  // namespace

std::optional<std::string> LoopbackRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (SameLetters(key, name)) return value;
  }
  return std::nullopt;
}

LoopbackServer::LoopbackServer(Handler handler) : handler_(std::move(handler)) {
  listen_fd_ = BoundLoopbackSocket(port_);
  if (listen(listen_fd_, SOMAXCONN) != 0 || pipe(wake_fds_) != 0) {
    throw std::runtime_error("loopback server: cannot listen");
  }
  // The thread starts last, when the socket already listens and the pipe exists, because Run uses
  // both at once.
  thread_ = std::thread([this] { Run(); });
}

LoopbackServer::~LoopbackServer() {
  const char stop = 's';
  // Run waits without a time limit, so a byte in the pipe is what wakes it to stop.
  [[maybe_unused]] const ssize_t written = write(wake_fds_[1], &stop, 1);
  // Joined before anything is closed, since the thread still uses these descriptors and the
  // connection list.
  thread_.join();
  for (const Connection& connection : connections_) close(connection.fd);
  close(listen_fd_);
  close(wake_fds_[0]);
  close(wake_fds_[1]);
}

std::string LoopbackServer::Url(std::string_view target) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
}

std::vector<LoopbackRequest> LoopbackServer::Requests() const {
  // The server's thread may be adding a request at this moment, so the list is copied under the
  // lock.
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t LoopbackServer::RequestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

int LoopbackServer::UnusedPort() {
  int port = 0;
  close(BoundLoopbackSocket(port));
  return port;
}

void LoopbackServer::Run() {
  for (;;) {
    // Entry 0 is the stop pipe, 1 the listening socket, and i + 2 belongs to connection i.
    std::vector<pollfd> waits{{wake_fds_[0], POLLIN, 0}, {listen_fd_, POLLIN, 0}};
    for (const Connection& connection : connections_) waits.push_back({connection.fd, POLLIN, 0});
    if (poll(waits.data(), waits.size(), -1) < 0) continue;
    if (waits[0].revents) return;
    // Connections are served before new ones are accepted, so indices still match.
    for (std::size_t i = connections_.size(); i-- > 0;) {
      if (!waits[i + 2].revents || Serve(connections_[i])) continue;
      close(connections_[i].fd);
      connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (waits[1].revents) Accept();
  }
}

void LoopbackServer::Accept() {
  const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd >= 0) connections_.push_back(Connection{fd, {}});
}

// Returns whether the connection stays open; on false Run closes and removes it. The handler runs
// on the server's thread, so a slow one holds up the other connections.
bool LoopbackServer::Serve(Connection& connection) {
  char buffer[64 * 1024];
  const ssize_t received = recv(connection.fd, buffer, sizeof buffer, 0);
  if (received <= 0) return false;
  if (connection.answered) return true;  // a held connection: ignore what else comes
  connection.received.append(buffer, static_cast<std::size_t>(received));
  LoopbackRequest request;
  if (!ReadRequest(connection, request)) return true;
  {
    // Recorded before the answer goes out, so a test that has its answer also finds the request.
    // The lock ends before the handler runs, which may therefore call Requests itself.
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
  }
  const LoopbackResponse response = handler_(request);
  if (response.never_answer) {
    // The connection stays in the list, so Run notices when the client closes it.
    connection.answered = true;
    return true;
  }
  Answer(connection.fd, response);
  return false;
}

// Parses from the start on each call until head and body are complete. An incomplete body leaves
// the request partly filled, so the caller passes a new one each time.
bool LoopbackServer::ReadRequest(Connection& connection, LoopbackRequest& request) {
  const std::string_view data = connection.received;
  const std::size_t head_end = data.find("\r\n\r\n");
  if (head_end == std::string_view::npos) return false;
  // Keeps the last header's line end, so each line is cut the same way and the loop below stops on
  // an empty rest.
  std::string_view head = data.substr(0, head_end + 2);
  std::size_t line_end = head.find("\r\n");
  const std::string_view request_line = head.substr(0, line_end);
  const std::size_t space = request_line.find(' ');
  request.method = std::string(request_line.substr(0, space));
  // The target lies between the first and the last blank: in "GET /a HTTP/1.1" these are at 3 and
  // 6, which leaves the 2 characters "/a".
  request.target = std::string(request_line.substr(space + 1, request_line.rfind(' ') - space - 1));
  std::size_t content_length = 0;
  for (head.remove_prefix(line_end + 2); !head.empty(); head.remove_prefix(line_end + 2)) {
    line_end = head.find("\r\n");
    const std::string_view line = head.substr(0, line_end);
    const std::size_t colon = line.find(':');
    request.headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                                 std::string(Trim(line.substr(colon + 1))));
    if (SameLetters(request.headers.back().first, "Content-Length")) {
      content_length = std::strtoull(request.headers.back().second.c_str(), nullptr, 10);
    }
  }
  if (data.size() < head_end + 4 + content_length) return false;
  request.body = std::string(data.substr(head_end + 4, content_length));
  return true;
}

void LoopbackServer::Answer(int fd, const LoopbackResponse& response) {
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) +
                     "\r\nConnection: close\r\n";
  // Without a length the client learns where the body ends from the closing of the connection.
  if (!response.unsized) head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
  head += "\r\n";
  SendAll(fd, head);
  SendAll(fd, response.body);
}

}  // namespace zelvaro::testing

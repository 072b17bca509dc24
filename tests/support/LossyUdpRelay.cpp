/*
 * One thread carries datagrams both ways between clients and a server port on loopback, dropping
 * some and holding the rest in a queue until they fall due. What arrives on the front socket
 * leaves through the sending client's own upstream socket, and what arrives there goes back
 * through the front one; two maps local to the thread tie clients and sockets together. The
 * constructor binds the front socket before starting the thread, and the destructor clears the
 * running flag and joins before closing it.
 */
#include "LossyUdpRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace zelvaro::testing {
namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

// Binding to port 0 lets the system pick a free port. Returns -1 on failure, leaving no descriptor
// open.
int BoundSocket() {
  const int socket_fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address = Loopback(0);
  if (socket_fd < 0 ||
      bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (socket_fd >= 0) close(socket_fd);
    return -1;
  }
  return socket_fd;
}

// The port fills the low 16 bits and the IPv4 address the 32 above them, both in network byte
// order, so different clients never share a key.
std::uint64_t KeyOf(const sockaddr_in& address) {
  return (std::uint64_t{address.sin_addr.s_addr} << 16) | address.sin_port;
}

struct Delayed {
  Clock::time_point due;
  int socket_fd = -1;
  sockaddr_in to{};
  std::vector<std::uint8_t> bytes;
};

}  // namespace

LossyUdpRelay::LossyUdpRelay(std::uint16_t serverPort, Link link, std::uint32_t seed) {
  front_ = BoundSocket();
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  if (front_ >= 0 && getsockname(front_, reinterpret_cast<sockaddr*>(&bound), &length) == 0) {
    port_ = ntohs(bound.sin_port);
  }
  thread_ = std::thread([this, serverPort, link, seed] { Run(serverPort, link, seed); });
}

LossyUdpRelay::~LossyUdpRelay() {
  running_ = false;
  thread_.join();
  if (front_ >= 0) close(front_);
}

void LossyUdpRelay::Run(std::uint16_t serverPort, Link link, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  const sockaddr_in server = Loopback(serverPort);
  std::map<std::uint64_t, int> upstream;          // client address → its socket to the server
  std::map<int, sockaddr_in> client_of;           // upstream socket → the client it serves
  std::vector<Delayed> queue;
  std::uint8_t buffer[2048];

  auto enqueue = [&](int socket_fd, const sockaddr_in& to, const std::uint8_t* data,
                     std::size_t size) {
    // The draw lies in [0, 1), so a loss of 0 drops nothing and a loss of 1 drops everything.
    if (unit(random) < link.loss) {
      ++lost_;
      return;
    }
    // With latency 0.05, jitter 0.02 and a draw of 0.5, the datagram is held for 0.06 s.
    const double delay = link.latency + unit(random) * link.jitter;
    queue.push_back({Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(delay)),
                     socket_fd, to, std::vector<std::uint8_t>(data, data + size)});
  };

  while (running_) {
    std::vector<pollfd> watched{{front_, POLLIN, 0}};
    for (const auto& [socket_fd, client] : client_of) watched.push_back({socket_fd, POLLIN, 0});
    // The 1 ms timeout keeps the loop turning without traffic, so queued datagrams still go out
    // and the destructor's join is not held up.
    poll(watched.data(), watched.size(), 1);
    for (const pollfd& entry : watched) {
      if ((entry.revents & POLLIN) == 0) continue;
      sockaddr_in from{};
      socklen_t length = sizeof from;
      const ssize_t size = recvfrom(entry.fd, buffer, sizeof buffer, 0,
                                    reinterpret_cast<sockaddr*>(&from), &length);
      if (size <= 0) continue;
      if (entry.fd == front_) {
        int& socket_fd = upstream[KeyOf(from)];
        // The map's operator[] inserts 0 for an unknown client, so 0 means that no socket was made
        // yet.
        if (socket_fd == 0) {
          socket_fd = BoundSocket();
          client_of[socket_fd] = from;
        }
        enqueue(socket_fd, server, buffer, static_cast<std::size_t>(size));
      } else {
        enqueue(front_, client_of[entry.fd], buffer, static_cast<std::size_t>(size));
      }
    }
    const auto now = Clock::now();
    // Moves datagrams still waiting to the front and due ones to the tail. Those sent in one pass
    // leave in queue order, whatever their exact due times.
    auto due = std::stable_partition(queue.begin(), queue.end(),
                                     [&](const Delayed& item) { return item.due > now; });
    for (auto item = due; item != queue.end(); ++item) {
      sendto(item->socket_fd, item->bytes.data(), item->bytes.size(), 0,
             reinterpret_cast<const sockaddr*>(&item->to), sizeof item->to);
      ++relayed_;
    }
    queue.erase(due, queue.end());
  }
  for (const auto& [socket_fd, client] : client_of) close(socket_fd);
}

}  // namespace zelvaro::testing

/*
 * Runs the HTTP calls and timers of many phones on one thread without blocking on a single
 * connection. Send puts a call on a connection, the epoll events handled in Run write the request
 * and gather the answer, and Finish records the sample before it runs the callback. Between these
 * steps a connection sits in its owner's idle pool, in the busy list or, once closed, in the
 * graveyard. Timers and callbacks may send or schedule more work, so the loop settles its own
 * state before it calls them.
 */
#include "bench/flow/LoadLoop.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

namespace zelvaro::bench {

struct LoadLoop::Connection {
  int fd = -1;
  int owner = 0;
  bool connected = false;
  bool inUse = false;
  bool reused = false;      // it served a call before this one
  bool closeAfter = false;  // the server said "Connection: close"
  // Position in busy_, which lets RemoveBusy work without a search; meaningful only while inUse is
  // true.
  std::size_t busyIndex = 0;
  std::string out;
  std::size_t written = 0;
  std::string in;
  LoadCall call;
  double due = 0;
  double deadline = 0;
  Done done;
};

namespace {

std::string RequestText(const LoadCall& call, const std::string& host) {
  std::string text = call.method + " " + call.target + " HTTP/1.1\r\nHost: " + host + "\r\n";
  if (!call.bearer.empty()) text += "Authorization: Bearer " + call.bearer + "\r\n";
  if (call.method == "POST") {
    text += "Content-Type: " + call.contentType +
            "\r\nContent-Length: " + std::to_string(call.body.size()) + "\r\n";
  }
  return text + "\r\n" + call.body;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A chunked body decoded from `text`, or -1 while it is incomplete.
long DecodeChunked(const std::string& text, std::size_t from, std::string& body) {
  // Decoding starts over at each attempt, so the body is cleared first. For
  // "5\r\nhello\r\n0\r\n\r\n" read from 0, the first chunk needs 10 characters, the next size line
  // starts at 10 and holds 0, and the result is 15, just past the blank line.
  std::size_t at = from;
  body.clear();
  for (;;) {
    const std::size_t line = text.find("\r\n", at);
    if (line == std::string::npos) return -1;
    // The size is hexadecimal; strtoul stops at the first other character, be it the line end or a
    // chunk extension.
    const std::size_t size = std::strtoul(text.c_str() + at, nullptr, 16);
    if (size == 0) {
      const std::size_t end = text.find("\r\n", line + 2);
      return end == std::string::npos ? -1 : static_cast<long>(end + 2);
    }
    if (text.size() < line + 2 + size + 2) return -1;
    body.append(text, line + 2, size);
    at = line + 2 + size + 2;
  }
}

}  // namespace

LoadLoop::LoadLoop(std::string host, int port, std::vector<std::string> sourceAddresses, int owners)
    : host_(std::move(host)), port_(port), sources_(std::move(sourceAddresses)), idle_(owners) {
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  // Take picks a source by remainder of the list's size, so the list must not be empty.
  if (sources_.empty()) sources_.push_back("127.0.0.1");
}

// Calls still in flight are dropped without running their callbacks. Close takes an idle
// connection out of its pool, so each pool is walked through a copy; busy ones stay in busy_ and
// need none.
LoadLoop::~LoadLoop() {
  for (Connection* connection : busy_) Close(*connection);
  for (auto& pool : idle_) {
    const std::vector<Connection*> connections = pool;
    for (Connection* connection : connections) Close(*connection);
  }
  for (Connection* connection : graveyard_) delete connection;
  close(epoll_);
}

double LoadLoop::Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The rising order number makes timers with the same time run in the order they were added.
void LoadLoop::At(double when, std::function<void()> action) {
  timers_.push(Timer{when, timerOrder_++, std::move(action)});
}

LoadLoop::Connection* LoadLoop::Take(int owner) {
  std::vector<Connection*>& pool = idle_[owner];
  if (!pool.empty()) {
    Connection* connection = pool.back();
    pool.pop_back();
    connection->reused = true;
    return connection;
  }
  auto* connection = new Connection;
  connection->owner = owner;
  connection->fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int one = 1;
  setsockopt(connection->fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // Leaves the choice of the local port to connect, where the kernel can share a port between
  // different targets, instead of reserving one at bind.
  setsockopt(connection->fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
  sockaddr_in source{};
  source.sin_family = AF_INET;
  inet_pton(AF_INET, sources_[nextSource_++ % sources_.size()].c_str(), &source.sin_addr);
  bind(connection->fd, reinterpret_cast<sockaddr*>(&source), sizeof source);
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(static_cast<std::uint16_t>(port_));
  inet_pton(AF_INET, host_.c_str(), &target.sin_addr);
  // A non-blocking connect normally returns before the connection stands; OnEvent completes it
  // when the socket reports writable.
  const int started = connect(connection->fd, reinterpret_cast<sockaddr*>(&target), sizeof target);
  connection->connected = started == 0;
  epoll_event event{};
  event.events = EPOLLOUT | EPOLLIN;
  event.data.ptr = connection;
  epoll_ctl(epoll_, EPOLL_CTL_ADD, connection->fd, &event);
  ++openConnections_;
  return connection;
}

// Latency counts from `due` but the deadline from the actual send. A call due at 10.0 s, sent at
// 10.2 s with a 5 s timeout, expires at 15.2 s and is recorded as at least 5.2 s.
void LoadLoop::Send(int owner, LoadCall call, double due, Done done) {
  Connection* connection = Take(owner);
  connection->inUse = true;
  connection->out = RequestText(call, host_);
  connection->written = 0;
  connection->in.clear();
  connection->call = std::move(call);
  connection->due = due;
  // The call has been moved into the connection, so the timeout is read from there.
  connection->deadline = Now() + connection->call.timeout;
  connection->done = std::move(done);
  connection->busyIndex = busy_.size();
  busy_.push_back(connection);
  Start(*connection);
}

void LoadLoop::Start(Connection& connection) {
  if (!connection.connected) return Watch(connection, true);
  // False means the call failed and this connection is closed, so it must not be watched again.
  if (!WriteSome(connection)) return;
  Watch(connection, connection.written < connection.out.size());
}

// The events are level-triggered: a socket with room to write would wake epoll_wait at once every
// time, so EPOLLOUT is asked for only while connecting or while request bytes remain.
void LoadLoop::Watch(Connection& connection, bool writing) {
  epoll_event event{};
  event.events = EPOLLIN | (writing ? static_cast<std::uint32_t>(EPOLLOUT) : 0u);
  event.data.ptr = &connection;
  epoll_ctl(epoll_, EPOLL_CTL_MOD, connection.fd, &event);
}

// Returns true when all is written or the socket buffer is full, and false when Fail has already
// dealt with the call. MSG_NOSIGNAL turns a write to a closed peer into an error instead of a
// SIGPIPE that ends the process.
bool LoadLoop::WriteSome(Connection& connection) {
  while (connection.written < connection.out.size()) {
    const ssize_t sent = send(connection.fd, connection.out.data() + connection.written,
                              connection.out.size() - connection.written, MSG_NOSIGNAL);
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (sent <= 0) {
      Fail(connection, std::string("send: ") + std::strerror(errno));
      return false;
    }
    connection.written += static_cast<std::size_t>(sent);
  }
  return true;
}

bool LoadLoop::ReadSome(Connection& connection) {
  char chunk[16384];
  for (;;) {
    const ssize_t got = recv(connection.fd, chunk, sizeof chunk, 0);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (got <= 0) {
      // The server may close an idle connection at any time; no call is waiting there, so it goes
      // without a sample or an error.
      if (connection.inUse) {
        Fail(connection, got == 0 ? "closed by the server" : std::strerror(errno));
      } else {
        Close(connection);
      }
      return false;
    }
    if (!connection.inUse) continue;  // nothing is expected on an idle connection
    connection.in.append(chunk, static_cast<std::size_t>(got));
    // Stop at once: the callback may already have put a new call on this same connection.
    if (ParseAnswer(connection)) return false;
  }
}

// True when the answer was complete and handed on.
bool LoadLoop::ParseAnswer(Connection& connection) {
  const std::string& in = connection.in;
  const std::size_t headEnd = in.find("\r\n\r\n");
  if (headEnd == std::string::npos) return false;
  // Header names ignore case, so the search runs on a lowercased copy. The leading line break in
  // each pattern ties it to the start of a header line.
  const std::string head = Lower(in.substr(0, headEnd));
  LoadAnswer answer;
  answer.status = std::atoi(in.c_str() + in.find(' ') + 1);
  connection.closeAfter = head.find("\r\nconnection: close") != std::string::npos;
  const std::size_t bodyStart = headEnd + 4;
  if (head.find("\r\ntransfer-encoding: chunked") != std::string::npos) {
    if (DecodeChunked(in, bodyStart, answer.body) < 0) return false;
  } else {
    const std::size_t lengthAt = head.find("\r\ncontent-length:");
    // 17 is the length of the pattern with its line break and colon; strtoul skips the blanks
    // before the number. Without the header the body counts as empty.
    const std::size_t length =
        lengthAt == std::string::npos ? 0 : std::strtoul(head.c_str() + lengthAt + 17, nullptr, 10);
    if (in.size() < bodyStart + length) return false;
    answer.body = in.substr(bodyStart, length);
  }
  answer.transferred = true;
  Finish(connection, std::move(answer));
  return true;
}

void LoadLoop::Fail(Connection& connection, const std::string& error) {
  // A kept-alive connection the server closed as the call went out: once more on a new one,
  // as HTTP clients do.
  if (connection.reused && connection.in.empty() && error != "timeout") {
    LoadCall call = std::move(connection.call);
    Done done = std::move(connection.done);
    const double due = connection.due;
    const int owner = connection.owner;
    RemoveBusy(connection);
    Close(connection);
    Send(owner, std::move(call), due, std::move(done));
    return;
  }
  LoadAnswer answer;
  answer.error = error;
  Finish(connection, std::move(answer));
}

// Moves the last entry into the gap: removing B from A, B, C, D puts D at index 1 and updates its
// busyIndex. Removing the last entry itself works too.
void LoadLoop::RemoveBusy(Connection& connection) {
  if (!connection.inUse) return;
  Connection* last = busy_.back();
  busy_[connection.busyIndex] = last;
  last->busyIndex = connection.busyIndex;
  busy_.pop_back();
  connection.inUse = false;
}

void LoadLoop::Finish(Connection& connection, LoadAnswer answer) {
  const double now = Now();
  if (connection.due >= recordFrom_ && connection.due < recordTo_) {
    const double micros = std::max(0.0, (now - connection.due) * 1e6);
    // Capped at 4e9 microseconds, a little over an hour, to fit 32 bits.
    samples_.push_back(LoadSample{connection.call.kind,
                                  static_cast<std::uint32_t>(std::min(micros, 4e9)), !answer.ok()});
    if (!answer.ok() && errorExamples_.size() < 5) {
      errorExamples_.push_back(connection.call.target + ": " +
                               (answer.transferred ? "HTTP " + std::to_string(answer.status) + " " +
                                                         answer.body.substr(0, 120)
                                                   : answer.error));
    }
  }
  // The callback is moved out and run last, because it may call Send, which can take this
  // connection from the pool and overwrite its fields.
  Done done = std::move(connection.done);
  RemoveBusy(connection);
  // A connection that failed midway is not reused: a late answer to the old call would be read as
  // the answer to the next.
  if (!answer.transferred || connection.closeAfter) {
    Close(connection);
  } else {
    connection.reused = true;
    idle_[connection.owner].push_back(&connection);
    Watch(connection, false);
  }
  done(answer);
}

// Closes the socket but keeps the object, since later events of the same epoll batch may still
// point to it. The fd of -1 marks it, and a second Close does nothing.
void LoadLoop::Close(Connection& connection) {
  if (connection.fd < 0) return;
  if (!connection.inUse) {
    auto& pool = idle_[connection.owner];
    pool.erase(std::remove(pool.begin(), pool.end(), &connection), pool.end());
  }
  epoll_ctl(epoll_, EPOLL_CTL_DEL, connection.fd, nullptr);
  close(connection.fd);
  connection.fd = -1;
  --openConnections_;
  graveyard_.push_back(&connection);
}

void LoadLoop::OnEvent(Connection& connection, std::uint32_t events) {
  if (connection.fd < 0) return;
  if (!connection.inUse) {
    ReadSome(connection);
    return;
  }
  if (!connection.connected) {
    int error = 0;
    socklen_t size = sizeof error;
    getsockopt(connection.fd, SOL_SOCKET, SO_ERROR, &error, &size);
    // No error can also mean that the connect is still under way, so the event bits are checked
    // before the connection counts as open.
    if (error != 0) return Fail(connection, std::string("connect: ") + std::strerror(error));
    if ((events & (EPOLLOUT | EPOLLERR | EPOLLHUP)) == 0) return;
    connection.connected = true;
    return Start(connection);
  }
  if ((events & EPOLLOUT) != 0 && connection.written < connection.out.size()) {
    if (!WriteSome(connection)) return;
    if (connection.written == connection.out.size()) Watch(connection, false);
  }
  // Errors and hang-ups are read as well, so that recv reports the cause.
  if ((events & (EPOLLIN | EPOLLERR | EPOLLHUP)) != 0) ReadSome(connection);
}

void LoadLoop::ExpireCalls(double now) {
  if (now < nextExpiry_) return;
  // The busy list is scanned at most every 50 ms, so a timeout can fire about that much late.
  nextExpiry_ = now + 0.05;
  // Gathered first, because Fail changes busy_ and runs callbacks that may send again; for the
  // same reason each one is checked again before it is failed.
  std::vector<Connection*> late;
  for (Connection* connection : busy_) {
    if (connection->deadline <= now) late.push_back(connection);
  }
  for (Connection* connection : late) {
    if (connection->fd >= 0 && connection->inUse) Fail(*connection, "timeout");
  }
}

void LoadLoop::Run(double until) {
  epoll_event events[512];
  for (;;) {
    double now = Now();
    while (!timers_.empty() && timers_.top().when <= now) {
      // top() is const, but the entry is popped at once and its ordering does not use the action.
      // It is popped before the action runs, as the action may add timers.
      std::function<void()> action = std::move(const_cast<Timer&>(timers_.top()).action);
      timers_.pop();
      action();
    }
    ExpireCalls(now);
    // The last batch of events has been handled and the next not yet fetched, so no event refers
    // to these connections.
    for (Connection* connection : graveyard_) delete connection;
    graveyard_.clear();
    if (now >= until) return;
    double next = std::min(until, now + 0.05);
    if (!timers_.empty()) next = std::min(next, timers_.top().when);
    // Rounded up to whole milliseconds: 2.3 ms waits 3. Rounding down would spin through zero
    // waits just before a timer.
    const int wait = std::max(0, static_cast<int>(std::ceil((next - now) * 1000)));
    const int ready = epoll_wait(epoll_, events, 512, wait);
    for (int i = 0; i < ready; ++i) {
      OnEvent(*static_cast<Connection*>(events[i].data.ptr), events[i].events);
    }
  }
}

}  // namespace zelvaro::bench

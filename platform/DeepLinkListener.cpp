/*
 * Passes a link from a new start of the app to the client already running, over a Unix stream
 * socket in their common data directory. The new start calls HandToRunningClient, which connects,
 * writes the link as one line and closes. In the running client DeepLinkInbox::Update polls its
 * listener, which accepts waiting connections, cuts the received bytes into lines and returns them
 * for delivery to the App. The listener owns its socket, its connections and the socket file, and
 * gives them up when destroyed.
 */
#include "platform/DeepLinkListener.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/base/Log.h"
#include "engine/App.h"
#include "platform/DeepLink.h"

namespace zelvaro {
namespace {

Result<sockaddr_un> AddressOf(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  // The terminating null has to fit as well, hence >=: with Linux's 108-byte sun_path the longest
  // path is 107 bytes.
  if (text.size() >= sizeof address.sun_path) {
    return MakeError("the data directory's path is too long for a socket: " + text);
  }
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return address;
}

Error SystemError(const std::string& what) { return MakeError(what + ": " + std::strerror(errno)); }

// A connected socket to the listener, or -1 with errno set.
int Connect(const sockaddr_un& address) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // close may overwrite errno, and HandToRunningClient picks its answer by the errno of connect.
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// The kernel supplies the peer's user id, so nothing the peer sends can change it. A failed query
// counts as another user.
bool SameUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

}  // namespace

Result<std::unique_ptr<DeepLinkListener>> DeepLinkListener::Open(
    const std::filesystem::path& dataDirectory) {
  const std::filesystem::path path = dataDirectory / kDeepLinkSocketName;
  ZELVARO_TRY(address, AddressOf(path));
  // The probe comes before unlink because a successful connect means a live listener, whose socket
  // file must stay. Without the unlink, bind would fail on a leftover file.
  const int probe = Connect(address);
  if (probe >= 0) {
    close(probe);
    return MakeError("another client listens in " + dataDirectory.string());
  }
  unlink(path.c_str());  // a socket file without a listener is left by a client that is gone
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return SystemError("socket");
  const mode_t previous = umask(0177);  // created owner-only, never readable in between
  const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  umask(previous);
  if (bound != 0 || listen(fd, 8) != 0) {
    Error error = SystemError("cannot listen on " + path.string());
    close(fd);
    return error;
  }
  chmod(path.c_str(), 0600);
  return std::unique_ptr<DeepLinkListener>(new DeepLinkListener(fd, path));
}

DeepLinkListener::~DeepLinkListener() {
  for (const Connection& connection : connections_) close(connection.fd);
  close(fd_);
  unlink(path_.c_str());
}

void DeepLinkListener::Accept() {
  for (;;) {
    // The listening socket is non-blocking, so accept4 fails once no connection waits, and that
    // ends the loop.
    const int fd = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    if (!SameUser(fd) || connections_.size() >= 8) {
      LogWarning("[DeepLink] a connection was refused");
      close(fd);
      continue;
    }
    connections_.push_back({fd, {}});
  }
}

// False when the connection is finished (closed by the peer, broken, or over the size limit).
bool DeepLinkListener::Read(Connection& connection, std::vector<std::string>& lines) {
  char buffer[512];
  for (;;) {
    const ssize_t got = read(connection.fd, buffer, sizeof buffer);
    if (got == 0) return false;
    if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
    connection.pending.append(buffer, static_cast<std::size_t>(got));
    // One read may bring several lines or part of one: "a", "b" and an unfinished "c" give two
    // lines, and "c" waits in pending for more bytes.
    for (std::size_t end; (end = connection.pending.find('\n')) != std::string::npos;) {
      lines.push_back(connection.pending.substr(0, end));
      connection.pending.erase(0, end + 1);
    }
    if (connection.pending.size() > kMaxDeepLinkBytes) {
      LogWarning("[DeepLink] a handed-over line is too long; dropped");
      return false;
    }
  }
}

std::vector<std::string> DeepLinkListener::Poll() {
  Accept();
  std::vector<std::string> lines;
  // Read adds lines before it reports the end, so a sender that writes and closes at once still
  // gets its link through.
  std::erase_if(connections_, [&](Connection& connection) {
    if (Read(connection, lines)) return false;
    close(connection.fd);
    return true;
  });
  return lines;
}

Result<bool> HandToRunningClient(const std::filesystem::path& dataDirectory, const std::string& url) {
  // The reader ends a line at each line feed, so a link holding one would arrive as two.
  if (url.size() > kMaxDeepLinkBytes || url.find('\n') != std::string::npos) {
    return MakeError("the link is too long or holds a line break");
  }
  ZELVARO_TRY(address, AddressOf(dataDirectory / kDeepLinkSocketName));
  const int fd = Connect(address);
  if (fd < 0) {
    // No socket file (ENOENT) or a file nobody listens on (ECONNREFUSED) is an answer, not an
    // error: no client is there.
    if (errno == ENOENT || errno == ECONNREFUSED) return false;
    return SystemError("cannot reach the running client");
  }
  const std::string line = url + "\n";
  const ssize_t written = write(fd, line.data(), line.size());
  close(fd);
  if (written != static_cast<ssize_t>(line.size())) return SystemError("the hand-over broke off");
  return true;
}

void DeepLinkInbox::Update() {
  if (!listener) return;
  for (const std::string& line : listener->Poll()) {
    LogInfo("[DeepLink] received a link from another start of the app");
    AppDeepLinks(App::Current()).Deliver(line);
  }
}

}  // namespace zelvaro

#pragma once

// Hand-over of links between two starts of the client on one data directory. The running client
// listens on the Unix socket "deeplink.sock" in its data directory (owner-only: mode 0600, and
// connections from another user are dropped); `zelvaro --url LINK` finds it there, writes the link
// as one line and exits. Lines longer than kMaxDeepLinkBytes are dropped with their connection.
// A phone build receives the same links as intents and feeds DeepLinks itself.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/base/Result.h"
#include "engine/Behaviour.h"

namespace zelvaro {

inline constexpr const char* kDeepLinkSocketName = "deeplink.sock";

class DeepLinkListener {
 public:
  // Listens in the directory; a socket left by a client that is gone is replaced. Fails when a
  // client already listens there, or when the path does not fit a socket address.
  static Result<std::unique_ptr<DeepLinkListener>> Open(const std::filesystem::path& dataDirectory);
  ~DeepLinkListener();
  DeepLinkListener(const DeepLinkListener&) = delete;
  DeepLinkListener& operator=(const DeepLinkListener&) = delete;

  // Never blocks: accepts waiting connections and returns the complete lines received.
  std::vector<std::string> Poll();

 private:
  struct Connection {
    int fd;
    std::string pending;
  };
  DeepLinkListener(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  void Accept();
  bool Read(Connection& connection, std::vector<std::string>& lines);

  int fd_;
  std::filesystem::path path_;
  std::vector<Connection> connections_;
};

// Gives the link to the client listening in the directory: true when one took it, false when none
// listens there (the caller then starts a client itself).
Result<bool> HandToRunningClient(const std::filesystem::path& dataDirectory, const std::string& url);

// Polls a listener every frame and delivers its lines to the App's DeepLinks.
class DeepLinkInbox : public Behaviour {
 public:
  std::unique_ptr<DeepLinkListener> listener;

  void Update() override;
};

}  // namespace zelvaro

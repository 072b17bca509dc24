#pragma once

#include <functional>
#include <string>

namespace zelvaro {

class NetworkConnection;

// The server's answer to a connecting client's credential.
struct AuthDecision {
  bool accepted = true;
  std::string reason;  // sent to a rejected client and logged

  static AuthDecision Accept() { return {}; }
  static AuthDecision Reject(std::string why) { return {false, std::move(why)}; }
};

// Judges the credential a client presents when it connects (AuthRequestMessage). Without one,
// every client is accepted. Runs on the server's main thread.
using Authenticator =
    std::function<AuthDecision(NetworkConnection& connection, const std::string& credential)>;

}  // namespace zelvaro

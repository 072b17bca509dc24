#pragma once

// Links that open the app. An invite link is "zelvaro://invite?code=CODE": the scheme and host
// exactly, a query of "&"-separated name=value parts whose first "code" part with exactly one "="
// holds the percent-encoded code. Anything else is refused with the reason, so a malformed link
// changes nothing.
//
// DeepLinks is the App's inbox of such links, the interface a phone build feeds from its intents:
// the link the app was started with, and links handed over later by another start of the app
// (DeepLinkListener.h). A listener subscribed late still gets the links that came before it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/base/Result.h"

namespace zelvaro {

class App;

inline constexpr std::size_t kMaxInviteCodeBytes = 64;
inline constexpr std::size_t kMaxDeepLinkBytes = 1024;

struct InviteLink {
  std::string code;  // percent-decoded, 1 to kMaxInviteCodeBytes printable ASCII, no blanks
};

Result<InviteLink> ParseInviteLink(std::string_view url);

class DeepLinks {
 public:
  using Listener = std::function<void(const std::string& url)>;

  // The link the app was started with ("" for none).
  void SetStartUrl(std::string url) { startUrl_ = std::move(url); }
  const std::string& startUrl() const { return startUrl_; }

  // Subscribing first delivers every link that arrived while nobody listened.
  int Subscribe(Listener listener);
  void Unsubscribe(int id);
  void Deliver(const std::string& url);

 private:
  std::string startUrl_;
  std::vector<std::pair<int, Listener>> listeners_;
  std::vector<std::string> undelivered_;
  int nextId_ = 1;
};

DeepLinks& AppDeepLinks(App& app);

}  // namespace zelvaro

/*
 * Extracts the invite code from a link and passes incoming links to subscribers. The two halves
 * are independent: DeepLinks hands on any URL unparsed, and ParseInviteLink turns one into a code
 * or an error. Links that arrive before anyone subscribes wait for the first listener.
 */
#include "platform/DeepLink.h"

#include <algorithm>

#include "common/base/UrlEncoding.h"
#include "engine/App.h"

namespace zelvaro {
namespace {

constexpr std::string_view kInvitePrefix = "zelvaro://invite?";

// The views point into text, which must outlive them. Empty parts are kept: "a&&b" split at '&'
// gives three.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

Result<void> CheckCode(const std::string& code) {
  if (code.empty()) return MakeError("the invite code is empty");
  if (code.size() > kMaxInviteCodeBytes) return MakeError("the invite code is too long");
  // The code is already unescaped here, so a blank written as %20 is caught too. Bytes from 0x80
  // up fail whether char is signed or not.
  const bool printable = std::all_of(code.begin(), code.end(), [](char c) { return c > ' ' && c < 0x7f; });
  if (!printable) return MakeError("the invite code holds blanks or non-ASCII bytes");
  return {};
}

}  // namespace

Result<InviteLink> ParseInviteLink(std::string_view url) {
  if (url.size() > kMaxDeepLinkBytes) return MakeError("the link is longer than 1024 bytes");
  if (url.substr(0, kInvitePrefix.size()) != kInvitePrefix) {
    return MakeError("not an invite link (zelvaro://invite?code=...)");
  }
  const std::string_view query = url.substr(kInvitePrefix.size());
  if (query.find('#') != std::string_view::npos) return MakeError("the link has a fragment");
  for (std::string_view part : Split(query, '&')) {
    std::vector<std::string_view> pieces = Split(part, '=');
    // "code=a=b" splits into three pieces and is skipped. The first well-formed code parameter
    // decides, even if its value is then refused.
    if (pieces.size() != 2 || pieces[0] != "code") continue;
    Result<std::string> code = UrlUnescape(pieces[1]);
    if (!code) return MakeError("the invite code is badly escaped: " + code.error().message);
    ZELVARO_TRY_VOID(CheckCode(code.value()));
    return InviteLink{std::move(code).value()};
  }
  return MakeError("the link carries no invite code");
}

int DeepLinks::Subscribe(Listener listener) {
  const int id = nextId_++;
  listeners_.emplace_back(id, std::move(listener));
  // The queue is emptied first: if a listener unsubscribes during a call, Deliver can put the
  // remaining links back into undelivered_, which must not be the vector being walked. The
  // listener's id is returned only after these calls.
  std::vector<std::string> waiting = std::move(undelivered_);
  undelivered_.clear();
  for (const std::string& url : waiting) Deliver(url);
  return id;
}

void DeepLinks::Unsubscribe(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void DeepLinks::Deliver(const std::string& url) {
  if (listeners_.empty()) {
    undelivered_.push_back(url);
    return;
  }
  // A listener removed during the calls still receives this link.
  const auto listeners = listeners_;  // a listener may unsubscribe while called
  for (const auto& [id, listener] : listeners) listener(url);
}

DeepLinks& AppDeepLinks(App& app) { return app.Service<DeepLinks>(); }

}  // namespace zelvaro

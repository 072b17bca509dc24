/*
 * Settles whether a start with a link ends early, and otherwise wires link handling into an App.
 * HandOverDeepLink needs only the options, so it can run before an App exists; its empty result
 * means carry on.
 */
#include "apps/zelvaro/DeepLinkStart.h"

#include <cstdio>

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/DeviceIdentifier.h"
#include "engine/GameObject.h"
#include "engine/SceneSet.h"
#include "platform/DeepLink.h"
#include "platform/DeepLinkListener.h"

namespace zelvaro {

std::optional<int> HandOverDeepLink(const ClientOptions& options) {
  if (options.deepLink.empty()) return std::nullopt;
  if (Result<InviteLink> link = ParseInviteLink(options.deepLink); !link) {
    std::fprintf(stderr, "zelvaro: --url: %s\n", link.error().message.c_str());
    return 2;
  }
  Result<bool> handed = HandToRunningClient(ResolveDataDirectory(options.dataDirectory), options.deepLink);
  if (!handed) {
    std::fprintf(stderr, "zelvaro: %s; starting a client with the link\n", handed.error().message.c_str());
    return std::nullopt;
  }
  if (handed.value()) {
    std::printf("zelvaro: the link went to the running client\n");
    return 0;
  }
  return std::nullopt;
}

void InstallDeepLinks(App& app, const ClientOptions& options) {
  App::Scope scope(app);
  // Set before the listener is opened, so the start link is kept even when opening fails and the
  // function returns early.
  AppDeepLinks(app).SetStartUrl(options.deepLink);
  Result<std::unique_ptr<DeepLinkListener>> listener = DeepLinkListener::Open(app.persistentDataPath());
  if (!listener) {
    LogWarning("[DeepLink] " + listener.error().message);
    return;
  }
  auto* inbox = GameObject::Create("DeepLinkInbox", app.scenes().persistent())->AddComponent<DeepLinkInbox>();
  // The inbox component takes ownership, so the listener lasts as long as the inbox.
  inbox->listener = std::move(listener).value();
}

}  // namespace zelvaro

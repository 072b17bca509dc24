/*
 * Keeps a player ranking up to date with a repeating fetch loop. Each pass requests the list,
 * replaces topPlayers when the answer can be read, and then sleeps for updateInterval. A failed
 * request leaves the old ranking in place and is tried again after the same delay.
 */
#include "account/TopPlayersManager.h"

#include "common/base/JsonRecord.h"
#include "common/base/Log.h"
#include "common/http/HttpRequest.h"
#include "engine/http/HttpAwait.h"

namespace zelvaro {
namespace {

struct PlayerListWrapper {
  std::vector<wire::PlayerData> items;
  ZELVARO_JSON_FIELDS(items)
};

}  // namespace

std::optional<wire::PlayerData> TopPlayersManager::GetPlayerAtRank(int index) const {
  // The index counts from zero, so 0 gives rank 1. A negative one is refused before the cast to an
  // unsigned type could turn it into a huge position.
  if (index < 0 || index >= static_cast<int>(topPlayers.size())) return std::nullopt;
  return topPlayers[static_cast<std::size_t>(index)];
}

void TopPlayersManager::Start() { update_top(); }

void TopPlayersManager::update_top() { StartCoroutine(FetchLoop()); }

Routine TopPlayersManager::FetchLoop() {
  for (;;) {
    auto request = HttpRequest::Get(apiUrl);
    HttpRequest& answer = co_await SendHttp(request);
    lastFetchFailed = answer.outcome() != HttpOutcome::Success;
    if (lastFetchFailed) {
      LogError("Error: " + answer.error());
    } else {
      // The body is a bare array, and the reader works by member name: [a,b] becomes
      // {"items":[a,b]}.
      Result<PlayerListWrapper> list = FromJsonText<PlayerListWrapper>("{\"items\":" + answer.response_body() + "}");
      if (!list) {
        // A body that is not a list stops the loop until update_top starts it again.
        LogError("Error: " + list.error().message);
        lastFetchFailed = true;
        co_return;
      }
      topPlayers = std::move(list).value().items;
      ++lists;
      for (std::size_t i = 0; i < topPlayers.size(); ++i) {
        LogInfo("Rank " + std::to_string(i + 1) + ": " + topPlayers[i].username +
                " - Score: " + std::to_string(topPlayers[i].champ_value));
      }
    }
    co_await WaitForSeconds(updateInterval);
  }
}

}  // namespace zelvaro

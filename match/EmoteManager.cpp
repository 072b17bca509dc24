/*
 * Takes an emote's name from a command, stores it for one side with a raised counter, and turns on
 * a bubble wherever that counter's hook runs. The name hooks only log; the picture hangs on the
 * counter.
 */
#include "match/EmoteManager.h"

#include "common/base/Log.h"
#include "engine/GameObject.h"
#include "engine/find.h"
#include "match/PlayerMovement.h"
#include "match/manager_online.h"
#include "match/rules/EmoteBubbles.h"
#include "net/NetworkConnection.h"

namespace zelvaro {

void EmoteManager::SendEmote(std::string emoteName) {
  if (!isServer()) return;
  NetworkConnection* sender = commandSender();
  // The side comes from the sender's own avatar, not from the message, so a client cannot send for
  // its opponent. Without an avatar the emote is dropped.
  GameObject* avatar = sender != nullptr ? sender->playerObject : nullptr;
  auto* player = avatar != nullptr ? avatar->GetComponent<PlayerMovement>() : nullptr;
  if (player == nullptr) return;
  Relay(player->chosenRole.get(), emoteName);
}

void EmoteManager::Relay(const std::string& role, const std::string& emoteName) {
  if (role == "player1") {
    emotePlayer1 = emoteName;
    // A second "emote_laugh" leaves the name as it was, but the counter goes from 1 to 2.
    emoteTick1 = emoteTick1.get() + 1;
  } else if (role == "player2") {
    emotePlayer2 = emoteName;
    emoteTick2 = emoteTick2.get() + 1;
  }
}

void EmoteManager::OnEmotePlayer1Changed(const std::string&, const std::string& now) {
  LogInfo("Emote P1 (name change): " + now);
}

void EmoteManager::OnEmotePlayer2Changed(const std::string&, const std::string& now) {
  LogInfo("Emote P2 (name change): " + now);
}

void EmoteManager::OnEmotePlayer1Tick(std::uint32_t, std::uint32_t now) {
  ShowBubble(1, now, emotePlayer1.get());
}

void EmoteManager::OnEmotePlayer2Tick(std::uint32_t, std::uint32_t now) {
  ShowBubble(2, now, emotePlayer2.get());
}

void EmoteManager::ShowBubble(int senderSide, std::uint32_t tick, const std::string& emoteName) {
  LogInfo("Emote P" + std::to_string(senderSide) + " (event #" + std::to_string(tick) +
          "): " + emoteName);
  const std::string bubble =
      rules::EmoteBubbleName(emoteName, senderSide, manager_online::IAmP1Local());
  // A name without a bubble finds nothing and shows nothing.
  if (GameObject* shown = find::name(GameObject::Find("Canvas"), bubble)) shown->SetActive(true);
}

}  // namespace zelvaro

#pragma once

#include <cstdint>
#include <string>

#include "net/NetworkBehaviour.h"
#include "net/RemoteFunction.h"
#include "net/SyncVar.h"

namespace zelvaro {

// The match's emote relay, one networked object that belongs to no client. A phone sends an
// emote's name; the server stores it as the sender's side's last emote and counts it, so the
// same emote sent twice still shows twice; every phone then shows the bubble of that emote on
// the sender's side of its screen (its own player's on "_pl1", the opponent's on "_pl2", under
// "Canvas").
class EmoteManager : public NetworkBehaviour {
 public:
  // Synchronised, in wire order: the names before the counters, so a counter's hook reads the
  // name that came with it.
  SyncVar<std::string> emotePlayer1{this, "", &EmoteManager::OnEmotePlayer1Changed};
  SyncVar<std::string> emotePlayer2{this, "", &EmoteManager::OnEmotePlayer2Changed};
  SyncVar<std::uint32_t> emoteTick1{this, 0u, &EmoteManager::OnEmotePlayer1Tick};
  SyncVar<std::uint32_t> emoteTick2{this, 0u, &EmoteManager::OnEmotePlayer2Tick};

  // From any phone; the server relays it for the side the sender's avatar plays. Any name goes.
  Command<std::string> CmdSendEmote{this, "CmdSendEmote", &EmoteManager::SendEmote,
                                    Ownership::NotRequired};

  // Server: the relay of one emote from the avatar of `role` ("player1" or "player2"; other
  // values are ignored). The command lands here once its sender's avatar is known.
  void Relay(const std::string& role, const std::string& emoteName);

 private:
  void SendEmote(std::string emoteName);
  void OnEmotePlayer1Changed(const std::string&, const std::string& now);
  void OnEmotePlayer2Changed(const std::string&, const std::string& now);
  void OnEmotePlayer1Tick(std::uint32_t, std::uint32_t now);
  void OnEmotePlayer2Tick(std::uint32_t, std::uint32_t now);
  void ShowBubble(int senderSide, std::uint32_t tick, const std::string& emoteName);
};

}  // namespace zelvaro

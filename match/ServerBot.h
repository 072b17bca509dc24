#pragma once

#include <string>

#include "common/base/Result.h"
#include "engine/Behaviour.h"
#include "engine/ObjectRef.h"
#include "match/Role.h"
#include "match/rules/BotBrain.h"
#include "match/rules/BotEmotes.h"

namespace zelvaro {

class NetworkManagerFootball;
class PlayerMovement;
class manager_online;

// The match server's own player for one side of a lone player's match. Every frame the bot
// brain decides from the server's view (its avatar, the ball's position and velocity, the kick
// reach) and the avatar runs the decision through the operations a phone's commands reach: a
// move every frame, jumps and kicks. It plays only while the opponent's avatar is on the pitch
// and the match is not finished, so it never scores into an empty goal. Its player details are
// submitted for its side like a phone's, once the opponent's are known (to take their league)
// or, at the latest, when the pre-match wait is over. Its emotes go through the match's emote
// relay as a phone's would.
class ServerBot : public Behaviour {
 public:
  Role side = Role::Player2;
  std::string seed;  // picks the bot's name, cups and head: the match id

  void Update() override;

 private:
  PlayerMovement* Avatar();
  void Play(PlayerMovement& avatar);
  void SubmitDetailsWhenDue(manager_online& state);
  void SendEmotes(const manager_online& state);

  ObjectRef<PlayerMovement> avatar_;
  rules::BotBrain brain_;
  bool detailsSubmitted_ = false;
  rules::BotEmotes emotes_;
};

// Puts the bot on `side` of a started match server: its avatar is spawned there as if a phone
// had joined (so the pre-match wait waits for the other side only), and a ServerBot on the
// manager's object plays it. An error when the side cannot be spawned.
Result<void> StartServerBot(NetworkManagerFootball& manager, Role side, std::string seed);

}  // namespace zelvaro

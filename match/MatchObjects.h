#pragma once

#include "match/MatchSceneSettings.h"
#include "match/Role.h"

namespace zelvaro {

class GameObject;

// The networked objects of a match, built alike on the server and on the phones (the network
// templates call these). Each returns a new root object in the current App's active scene.

// An avatar: tag and `chosenRole` "player1" / "player2", a dynamic body that does not turn with
// a head circle and a body box, and its children in this order: "Body" (the animator),
// "kick_animation", "power" (its first child, the freeze effect, hidden), "HeadAttachment"
// (with "EyeCry"), "GroundCheck" (the probe at the feet), "KickArea" (the kick-reach trigger)
// and the head area tagged "headpl1" / "headpl2".
GameObject* BuildAvatar(Role side, const MatchSceneSettings& settings);

// The ball: tag "Ball", a light dynamic circle with BallController (and BallSticky when the
// settings ask), its kick-ready markers as children 0 (side 1) and 1 (side 2) and "Trail".
GameObject* BuildBall(const MatchSceneSettings& settings);

// The match-state object: tag "manager_online", with the match length and pre-match wait.
GameObject* BuildMatchState(const MatchSceneSettings& settings);

// The emote relay "EmoteManager", owned by no client.
GameObject* BuildEmoteManager();

}  // namespace zelvaro

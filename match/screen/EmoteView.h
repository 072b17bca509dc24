#pragma once

namespace zelvaro {

class GameObject;
class PlayerButtonsHandler;

// The emote buttons in a row right of the move pad (whose right edge is `padRight` reference
// pixels from the canvas's left), within the left thumb's reach and below the avatars' feet,
// each pressing PlayerButtonsHandler::OnEmoteButton with its emote; and the pictures of the canvas's emote
// bubbles: the own player's ("_pl1") on the right, where his avatar stands on every phone, the
// opponent's ("_pl2") on the left.
void BuildEmoteView(GameObject& canvas, PlayerButtonsHandler& handler, float padRight);

}  // namespace zelvaro

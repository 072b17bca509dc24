#pragma once

namespace zelvaro {

class GameObject;
class Theme;
class SpriteAtlas;

// The match screen's header beside the score board, the own player on the right (where his
// avatar stands on every phone) and the opponent on the left, each with name, league emblem
// and cup badge; and the waiting panel with its countdown in the middle. Driven by a
// manager_online3 on the object "manager_online3".
void BuildPrematchHeader(GameObject& canvas, const Theme& theme, const SpriteAtlas& atlas);

}  // namespace zelvaro

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/base/Vector.h"
#include "match/templates/AvatarDef.h"

namespace zelvaro {

class GameObject;

// The pictures an avatar is dressed in, placed on its physics: the head picture covers the
// head circle, the body parts stand squat between the feet and the chin, as a big-headed
// footballer does. Positions are local to the avatar's object (its position is 0.7 above its
// feet), in world units.
struct AvatarPart {
  std::string name;  // sprite name, and the name of the child object drawing it
  Vector2 position;  // where the sprite's pivot goes
  Vector2 scale;
  int order = 0;     // drawing order among the avatar's parts
  bool shirt = false;  // tinted with the team's colour
};

// Scale of the head picture (240 x 264) so its height is the head circle's diameter.
float HeadArtScale(const AvatarDef& def);
std::vector<AvatarPart> AvatarParts(const AvatarDef& def);

// The head sprite of a card key in an expression, "<cardkey>_<expression>".
std::string HeadSpriteName(std::string_view cardKey, std::string_view expression);

// The child object "Art" holding the avatar's pictures, made on the first call; the head part is
// "Art/Head". facingLeft flips the pictures (side 1 attacks towards smaller x).
GameObject* DressAvatar(GameObject& avatar, const AvatarDef& def, bool facingLeft);

}  // namespace zelvaro

#pragma once

// One card as the screens draw it: frame, head, name, the three stats, the level and the
// points bar. Used by the card grids, the selected-card slot, the card panels and the pack
// opening.

#include <string>

#include "progression/PanelKit.h"

namespace zelvaro {

struct CardFace {
  GameObject* root = nullptr;
  Image* frame = nullptr;
  Image* head = nullptr;
  Text* name = nullptr;
  GameObject* stats = nullptr;  // the three stats with their captions
  Text* shoot = nullptr;
  Text* speed = nullptr;
  Text* jump = nullptr;
  Text* level = nullptr;
  BarWidgets bar;
  GameObject* maxLevel = nullptr;
};

// A card face of spot's size (laid out for 220 x 300 and scaled by the width).
CardFace MakeCardFace(const PanelKit& kit, GameObject& parent, std::string name, Spot spot);

struct CardFaceFields {
  int frameIndex = 0;
  HeadPicture head;
  const std::string* name = nullptr;
  const std::string* shoot = nullptr;  // null: no stats shown
  const std::string* speed = nullptr;
  const std::string* jump = nullptr;
  const std::string* level = nullptr;  // null or empty: no level shown
  const BarField* bar = nullptr;       // null: no bar
  bool maxLevel = false;
};
void ShowCardFace(const SpriteAtlas& atlas, const CardFace& face, const CardFaceFields& fields);

}  // namespace zelvaro

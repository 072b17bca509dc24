#pragma once

// The gallery's panels, one builder each. A panel is a framed cell of the gallery's grid with a
// caption at its top; each builder fills one and names every pressable widget "Gallery...".

#include <string>
#include <vector>

#include "scenes/UiGalleryLook.h"

namespace zelvaro {

class GameObject;
class Slider;
class SpriteAtlas;

// A framed panel in the grid: column 0 is the rightmost, row 0 the top; spans in cells.
GameObject* BuildGalleryPanel(GameObject& canvas, const GalleryLook& look, const std::string& name,
                              const std::string& caption, int column, int row, int rows = 1);

void BuildButtonsPanel(GameObject& panel, const GalleryLook& look, const SpriteAtlas& atlas);
Slider& BuildToggleSliderPanel(GameObject& panel, const GalleryLook& look);
// A clock-hand fill that follows the slider.
void BuildRadialPanel(GameObject& panel, const GalleryLook& look, Slider& slider);
void BuildSlicedPanel(GameObject& panel, const GalleryLook& look, const SpriteAtlas& atlas);
void BuildInputsPanel(GameObject& panel, const GalleryLook& look);
void BuildTextsPanel(GameObject& panel, const GalleryLook& look);
void BuildScrollPanel(GameObject& panel, const GalleryLook& look);
void BuildTouchPanel(GameObject& panel, const GalleryLook& look);
void BuildSpriteSheetPanel(GameObject& panel, const GalleryLook& look, const SpriteAtlas& atlas);

}  // namespace zelvaro

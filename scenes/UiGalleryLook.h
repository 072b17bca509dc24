#pragma once

// The theme's colours and text styles the widget gallery uses, read from the App's Theme in one
// place so the gallery's builders take plain values.

#include "engine/render/Color.h"
#include "engine/text/TextStyle.h"

namespace zelvaro {

class Theme;

struct GalleryLook {
  Color stand, panel, panelEdge, panelText;
  Color primary, primaryPressed, primaryText;
  Color secondary, secondaryPressed, secondaryText;
  Color notice, coin;
  TextStyle title, button, body, small;
};

GalleryLook GalleryLookFrom(const Theme& theme);

}  // namespace zelvaro

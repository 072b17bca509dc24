/*
 * Copies the named colours and text styles of a Theme into a plain GalleryLook.
 */
#include "scenes/UiGalleryLook.h"

#include "engine/art/Theme.h"

namespace zelvaro {

// The result is a snapshot: it keeps no link to the theme, so after a theme change it has to be
// read again. The keys must match the theme's own names.
GalleryLook GalleryLookFrom(const Theme& theme) {
  GalleryLook look;
  look.stand = theme.color("stand");
  look.panel = theme.color("panel");
  look.panelEdge = theme.color("panel_edge");
  look.panelText = theme.color("panel_text");
  look.primary = theme.color("button_primary");
  look.primaryPressed = theme.color("button_primary_pressed");
  look.primaryText = theme.color("button_primary_text");
  look.secondary = theme.color("button_secondary");
  look.secondaryPressed = theme.color("button_secondary_pressed");
  look.secondaryText = theme.color("button_secondary_text");
  look.notice = theme.color("notice");
  look.coin = theme.color("coin");
  look.title = theme.text("title");
  look.button = theme.text("button");
  look.body = theme.text("body");
  look.small = theme.text("small");
  return look;
}

}  // namespace zelvaro

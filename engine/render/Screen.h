#pragma once

// The drawing surface's size in pixels, per App (App::Service<Screen>()). The window sets it from
// its drawable size (high-DPI: real pixels, not points) on start and on every resize; headless
// runs keep the default or what a test or --size sets. Pointer positions are in these pixels.

namespace zelvaro {

struct Screen {
  int width = 2220;
  int height = 1080;
  // Drawable pixels per window point (2 on a high-DPI display); art is rasterised at this scale
  // times the canvas's fit.
  float pixelDensity = 1;
};

}  // namespace zelvaro

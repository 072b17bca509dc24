#pragma once

// A phone of a MatchWorld drawn in a window with the game's theme and art, for tests that look at
// its frames. Without a display SDL's offscreen video driver stands in.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/base/Result.h"
#include "engine/App.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/art/Theme.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/window/Window.h"

namespace zelvaro::testing {

// Before any window opens: the offscreen video driver when there is no display.
inline void UseOffscreenVideoWithoutDisplay() {
  if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

// One window for the process, of the first size asked, never closed: closing it unloads the GL
// driver, whose leftover allocations the leak checker could not name (our own drawing is the
// same either way).
inline Window* ProcessWindow(int width, int height) {
  static Window* window = [width, height] {
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.vsync = false;
    auto opened = Window::Open(options);
    EXPECT_TRUE(opened.ok()) << opened.error().message;
    return opened.ok() ? opened.value().release() : nullptr;
  }();
  return window;
}

// Gives app a screen of the size, a renderer on the process window and the game's theme and
// art (at half scale); the renderer, owned by app.
inline Result<SceneRenderer*> DrawInProcessWindow(App& app, int width, int height) {
  app.Service<Screen>() = Screen{width, height, 1};
  Window* window = ProcessWindow(width, height);
  if (window == nullptr) return MakeError("no window");
  auto backend = window->CreateBackend();
  if (!backend.ok()) return backend.error();
  auto installed = std::make_unique<SceneRenderer>(std::move(backend.value()));
  SceneRenderer* renderer = installed.get();
  app.SetRenderer(std::move(installed));
  const std::filesystem::path assets = std::filesystem::path(ZELVARO_SOURCE_DIR) / "assets";
  if (Result<void> theme = app.Service<Theme>().Load(assets); !theme.ok()) return theme.error();
  if (Result<void> art = app.Service<SpriteAtlas>().Load(assets / "art", 0.5f, renderer->backend());
      !art.ok()) {
    return art.error();
  }
  return renderer;
}

}  // namespace zelvaro::testing

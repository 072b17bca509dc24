#pragma once

// The client's SDL window: resizable, high-DPI aware (the App's Screen is its drawable size in
// real pixels, with the pixel density), fullscreen on the desktop's resolution with F11 or
// Alt+Enter. Once attached to an App, a frame pump feeds it SDL's events each frame
// (SdlInputTranslator), keeps the Screen at the drawable size, opens game controllers as they
// are plugged in and turns text input on while the App's TextInputRequest wants it. The frame
// rate is capped by the App's target frame rate (App::Run), and by the display with vsync.
//
// Wiring (apps/zelvaro): the window is opened before the App, so it outlives the App, whose
// renderer owns the backend that draws on it:
//   auto window = Window::Open(options);
//   App app(settings);
//   auto backend = window.value()->CreateBackend();
//   app.SetRenderer(std::make_unique<SceneRenderer>(std::move(backend.value())));
//   window.value()->Attach(app);

#include <memory>
#include <string>
#include <vector>

#include "common/base/Result.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/window/SdlInputTranslator.h"

struct SDL_Window;
struct _SDL_GameController;

namespace zelvaro {

class App;

struct WindowOptions {
  std::string title = "Zelvaro";
  int width = 1280;    // window points (37:18 is 1280 x 623)
  int height = 623;
  bool fullscreen = false;
  bool vsync = true;
  RendererKind renderer = RendererKind::Accelerated;
};

class Window {
 public:
  // Starts SDL's video and game controllers and opens the window. Fails, without touching SDL,
  // when there is no display (neither DISPLAY nor WAYLAND_DISPLAY, and no SDL_VIDEODRIVER).
  static Result<std::unique_ptr<Window>> Open(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  Result<std::unique_ptr<SdlRenderBackend>> CreateBackend() const;
  // Sets app's Screen now and adds the event pump; the window must outlive app.
  void Attach(App& app);
  // One turn of the event pump (what the frame pump runs): every pending SDL event, then the
  // Screen and the text input state.
  void PumpEvents();

  void SetFullscreen(bool fullscreen);
  bool fullscreen() const { return fullscreen_; }
  SDL_Window* sdlWindow() const { return window_; }

 private:
  Window(SDL_Window* window, const WindowOptions& options);
  void HandleWindowKeys(const union SDL_Event& event);
  void HandleControllerDevice(const union SDL_Event& event);
  void UpdateScreen();

  SDL_Window* window_;
  WindowOptions options_;
  bool fullscreen_ = false;
  bool text_input_on_ = false;
  App* app_ = nullptr;
  std::unique_ptr<SdlInputTranslator> input_;
  std::vector<_SDL_GameController*> controllers_;
};

}  // namespace zelvaro

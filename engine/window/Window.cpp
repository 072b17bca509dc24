/*
 * Opens an SDL window and feeds its events to an App. Open must succeed first; Attach then ties
 * the window to the App and registers PumpEvents as a frame pump. Each pump drains SDL's queue,
 * brings Screen up to date and switches text input on or off to match the App's request.
 */
#include "engine/window/Window.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/input/TextInputRequest.h"
#include "engine/render/Screen.h"

namespace zelvaro {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER;

// Reads only the environment, before SDL is started. SDL_VIDEODRIVER counts too, so a run that
// names its driver gets past this check.
bool HasDisplay() {
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
         std::getenv("SDL_VIDEODRIVER") != nullptr;
}

}  // namespace

Result<std::unique_ptr<Window>> Window::Open(const WindowOptions& options) {
  if (!HasDisplay()) return MakeError("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    return MakeError(std::string("no display: ") + SDL_GetError());
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
  if (window == nullptr) {
    // Taken before the shutdown below, which may change what SDL_GetError returns.
    std::string error = std::string("cannot open a window: ") + SDL_GetError();
    // Balances SDL_InitSubSystem here, as there is no Window yet whose destructor would do it.
    SDL_QuitSubSystem(kSubsystems);
    return MakeError(error);
  }
  // SDL starts text input with the video; the game asks for it only while a field has focus.
  SDL_StopTextInput();
  return std::unique_ptr<Window>(new Window(window, options));
}

Window::Window(SDL_Window* window, const WindowOptions& options)
    : window_(window), options_(options), fullscreen_(options.fullscreen) {}

Window::~Window() {
  // Controllers and window go before the subsystems they belong to.
  for (SDL_GameController* controller : controllers_) SDL_GameControllerClose(controller);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(kSubsystems);
}

Result<std::unique_ptr<SdlRenderBackend>> Window::CreateBackend() const {
  return SdlRenderBackend::ForWindow(window_, options_.renderer, options_.vsync);
}

void Window::Attach(App& app) {
  app_ = &app;
  input_ = std::make_unique<SdlInputTranslator>(app);
  // Needs app_, set above, and gives Screen its size before the first pump.
  UpdateScreen();
  // The pump holds this, so the Window must live as long as the App may call it.
  app.AddFramePump([this] { PumpEvents(); });
}

void Window::PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    // The handlers do not consume events: F11 switches fullscreen and still reaches the App as a
    // key.
    HandleWindowKeys(event);
    HandleControllerDevice(event);
    if (input_) input_->Handle(event);
  }
  if (app_ == nullptr) return;
  UpdateScreen();
  const bool wanted = app_->Service<TextInputRequest>().wanted();
  // SDL is told only when the request changes, not at each pump.
  if (wanted != text_input_on_) {
    text_input_on_ = wanted;
    wanted ? SDL_StartTextInput() : SDL_StopTextInput();
  }
}

void Window::SetFullscreen(bool fullscreen) {
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    LogWarning(std::string("[Engine] cannot change fullscreen: ") + SDL_GetError());
    return;
  }
  // Set only on success, so the next toggle starts from the mode the window is really in.
  fullscreen_ = fullscreen;
}

void Window::HandleWindowKeys(const SDL_Event& event) {
  // Without the repeat check, holding F11 would keep flipping the mode.
  if (event.type != SDL_KEYDOWN || event.key.repeat != 0) return;
  const SDL_Keycode key = event.key.keysym.sym;
  const bool alt_enter = key == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0;
  if (key == SDLK_F11 || alt_enter) SetFullscreen(!fullscreen_);
}

void Window::HandleControllerDevice(const SDL_Event& event) {
  // SDL also sends this for controllers already connected at start, so they need no separate scan.
  // Here which is a device index; in the removal event it is an instance id.
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
      controllers_.push_back(controller);
      const char* name = SDL_GameControllerName(controller);
      LogInfo(std::string("[Engine] game controller ") + (name != nullptr ? name : "without a name"));
    }
  } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
    if (SDL_GameController* controller = SDL_GameControllerFromInstanceID(event.cdevice.which)) {
      // Forgotten before it is closed, so the destructor does not close it a second time.
      std::erase(controllers_, controller);
      SDL_GameControllerClose(controller);
    }
  }
}

void Window::UpdateScreen() {
  int points_width = 0, points_height = 0, pixels_width = 0, pixels_height = 0;
  SDL_GetWindowSize(window_, &points_width, &points_height);
  SDL_GetWindowSizeInPixels(window_, &pixels_width, &pixels_height);
  // Screen then keeps its last size.
  if (pixels_width <= 0 || pixels_height <= 0) return;  // minimised
  Screen& screen = app_->Service<Screen>();
  screen.width = pixels_width;
  screen.height = pixels_height;
  // A window 800 points wide with 1600 pixels has density 2, the factor that turns mouse points
  // into pixels.
  screen.pixelDensity = points_width > 0 ? static_cast<float>(pixels_width) / points_width : 1;
}

}  // namespace zelvaro

#pragma once

// What the platform reports about the window and the app's life, and how it reaches the App:
// focus changes raise OnApplicationFocus/onFocus, going to the background or minimising raises
// OnApplicationPause(true)/onPause (coming back raises false), a close request quits.

#include <optional>

union SDL_Event;

namespace zelvaro {

class App;

enum class WindowEvent {
  FocusGained,
  FocusLost,
  Minimized,
  Restored,
  EnteredBackground,
  EnteredForeground,
  CloseRequested,
};

void ApplyWindowEvent(App& app, WindowEvent event);

// The window event an SDL event stands for, if any (the real-clock client's event pump).
std::optional<WindowEvent> TranslateSdlEvent(const SDL_Event& event);

}  // namespace zelvaro

/*
 * Connects SDL's event stream to the App in two steps: TranslateSdlEvent picks out the events that
 * matter as a WindowEvent, and ApplyWindowEvent turns that into a focus, pause or quit call. The
 * second step needs no SDL event, so a WindowEvent can also be applied directly.
 */
#include "engine/WindowEvents.h"

#include <SDL2/SDL_events.h>

#include "engine/App.h"

namespace zelvaro {

void ApplyWindowEvent(App& app, WindowEvent event) {
  switch (event) {
    case WindowEvent::FocusGained: app.SimulateFocus(true); break;
    case WindowEvent::FocusLost: app.SimulateFocus(false); break;
    case WindowEvent::Minimized:
    case WindowEvent::EnteredBackground: app.SimulatePause(true); break;
    case WindowEvent::Restored:
    case WindowEvent::EnteredForeground: app.SimulatePause(false); break;
    case WindowEvent::CloseRequested: app.Quit(0); break;
  }
}

std::optional<WindowEvent> TranslateSdlEvent(const SDL_Event& event) {
  switch (event.type) {
    // SDL also sends this after the last window is closed, so one close may arrive as two
    // CloseRequested events.
    case SDL_QUIT: return WindowEvent::CloseRequested;
    case SDL_APP_WILLENTERBACKGROUND: return WindowEvent::EnteredBackground;
    case SDL_APP_DIDENTERFOREGROUND: return WindowEvent::EnteredForeground;
    // Window events share one type and carry their kind in event.window, which is only meaningful
    // for this type; the second switch reads it.
    case SDL_WINDOWEVENT: break;
    default: return std::nullopt;
  }
  switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: return WindowEvent::FocusGained;
    case SDL_WINDOWEVENT_FOCUS_LOST: return WindowEvent::FocusLost;
    case SDL_WINDOWEVENT_MINIMIZED: return WindowEvent::Minimized;
    case SDL_WINDOWEVENT_RESTORED: return WindowEvent::Restored;
    case SDL_WINDOWEVENT_CLOSE: return WindowEvent::CloseRequested;
    default: return std::nullopt;
  }
}

}  // namespace zelvaro

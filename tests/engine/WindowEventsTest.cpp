/*
 * Feeds hand-made SDL events through TranslateSdlEvent and ApplyWindowEvent and compares the
 * notifications that come out of an App. Subscribers turn each notification into a short string,
 * so a case is an event and the strings it should cause. One App serves the whole table.
 */
#include <SDL2/SDL_events.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/WindowEvents.h"

namespace zelvaro {
namespace {

SDL_Event WindowSdlEvent(Uint8 kind) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = kind;
  return event;
}

SDL_Event PlainSdlEvent(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  return event;
}

TEST(WindowEvents, sdl_events_become_pause_focus_and_quit_notifications) {
  struct Case {
    SDL_Event sdl;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {WindowSdlEvent(SDL_WINDOWEVENT_FOCUS_LOST), {"focus false"}},
      {WindowSdlEvent(SDL_WINDOWEVENT_FOCUS_GAINED), {"focus true"}},
      {WindowSdlEvent(SDL_WINDOWEVENT_MINIMIZED), {"pause true"}},
      {WindowSdlEvent(SDL_WINDOWEVENT_RESTORED), {"pause false"}},
      {PlainSdlEvent(SDL_APP_WILLENTERBACKGROUND), {"pause true"}},
      {PlainSdlEvent(SDL_APP_DIDENTERFOREGROUND), {"pause false"}},
      {WindowSdlEvent(SDL_WINDOWEVENT_MOVED), {}},
      {PlainSdlEvent(SDL_MOUSEMOTION), {}},
      {PlainSdlEvent(SDL_QUIT), {"quit"}},
  };
  App app;
  std::vector<std::string> seen;
  app.onPause.Subscribe([&](bool on) { seen.push_back(on ? "pause true" : "pause false"); });
  app.onFocus.Subscribe([&](bool on) { seen.push_back(on ? "focus true" : "focus false"); });
  app.onQuit.Subscribe([&] { seen.push_back("quit"); });
  for (const Case& c : cases) {
    // Cleared for each case, so a notification can't count towards the next one.
    seen.clear();
    // Events without a meaning for the app translate to nothing, which leaves the list empty as
    // the mouse and window-move cases expect.
    if (auto event = TranslateSdlEvent(c.sdl)) ApplyWindowEvent(app, *event);
    EXPECT_EQ(seen, c.expected) << "SDL event type " << c.sdl.type;
  }
  // The quit case also has to leave a lasting request on the App, besides notifying subscribers.
  EXPECT_TRUE(app.quitRequested());
}

}  // namespace
}  // namespace zelvaro

#pragma once

// Frames of one App on the manual clock until a condition holds, with loopback answers let in.

#include <chrono>
#include <functional>

#include "engine/App.h"
#include "engine/http/AppHttpClient.h"

namespace zelvaro::testing {

// Steps app a frame at a time until condition (run in app's scope) holds; between frames the
// HTTP client waits a little on its sockets, so the back-end's answers arrive. The real-time
// bound only keeps a broken test from hanging. Whether the condition held.
inline bool StepUntil(App& app, const std::function<bool()>& condition, float frame) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    {
      App::Scope scope(app);
      if (condition()) return true;
    }
    if (std::chrono::steady_clock::now() > give_up) return false;
    AppHttpClient(app).WaitForActivity(std::chrono::milliseconds(2));
    app.Step(frame);
  }
}

}  // namespace zelvaro::testing

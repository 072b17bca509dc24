#pragma once

// The menu tour: from the start scene to the menu, then every panel reachable from the menu
// opened by pressing its widgets (ui::Press), checked against what the saved-state store holds,
// pictured when asked, and closed by its own close widget. The stops are one table: a panel is
// added by a row.

#include <functional>
#include <string>
#include <vector>

#include "common/base/Result.h"

namespace zelvaro {

class App;

struct TourStop {
  std::string panel;   // the object that must show; also the stop's name in a failure
  std::string open;    // the widget pressed to open it; empty: the menu itself
  std::function<Result<void>()> check;  // runs in the App's scope once the panel stands in
  std::string close;   // the widget pressed to close it; empty: nothing to close
};

// The stops for the player the store holds now (a guest's account button opens the sign-up).
std::vector<TourStop> MenuTourStops();

struct TourHooks {
  // Between frames: lets network answers arrive (a wait of a few milliseconds).
  std::function<void()> betweenFrames;
  // Pictures the next frame for the stop; empty: no pictures.
  std::function<Result<void>(const std::string& stop)> picture;
};

inline constexpr float kTourFrame = 1.0f / 30;  // seconds a frame of the tour advances

// Runs the tour on app's manual clock from the start scene, through the stops the function
// gives once the menu is there. Fails naming the first stop that failed and why.
Result<void> RunMenuTour(App& app, const TourHooks& hooks,
                         const std::function<std::vector<TourStop>()>& stops = MenuTourStops);

}  // namespace zelvaro

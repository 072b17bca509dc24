#pragma once

#include "apps/zelvaro/ClientOptions.h"

namespace zelvaro {

// `zelvaro --headless --tour --backend URL --data-dir DIR [--screenshots DIR]`: boots to the
// menu against the back-end and runs the menu tour (scenes/MenuTour.h). With --screenshots it
// draws with the client's renderer (in a window when a display is there, as under xvfb-run,
// else offscreen) and writes "<panel>.png" per stop. Prints "tour: every panel passed" and returns
// 0 when every stop passed; else says on stderr which panel failed and returns 1 (2 for bad settings).
int RunTour(const ClientOptions& options);

}  // namespace zelvaro

#pragma once

#include "apps/zelvaro/ClientOptions.h"

namespace zelvaro {

// `zelvaro --screenshot FILE`: loads the scene, renders the frames (1/60 s each, after the load)
// and writes the last one as a PNG. On a display it draws in a window, else offscreen with SDL's
// software renderer. Returns 0 when the file was written, 1 otherwise (said on stderr).
int RunScreenshot(const ClientOptions& options);

}  // namespace zelvaro

#pragma once

#include "apps/zelvaro/ClientOptions.h"

namespace zelvaro {

// Runs the client without a window on the real clock: loads the start scene, lets a few frames
// run and exits. Returns the exit code (0 when the scene loaded).
int RunHeadless(const ClientOptions& options);

}  // namespace zelvaro

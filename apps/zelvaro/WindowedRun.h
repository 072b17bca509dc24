#pragma once

#include "apps/zelvaro/ClientOptions.h"

namespace zelvaro {

// The client as players run it: opens the window, loads the start scene and runs frames on the
// real clock until the window closes. With no display it says so in one line, pointing at
// --headless, and returns 1.
int RunWindowed(const ClientOptions& options);

}  // namespace zelvaro

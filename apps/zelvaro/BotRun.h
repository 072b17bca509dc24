#pragma once

#include "apps/zelvaro/ClientOptions.h"

namespace zelvaro {

// Plays one match headless with the built-in bot (`zelvaro --headless --bot --connect ...`):
// joins the match server on the given side, prints "final G1:G2" when the match has finished and
// returns 0; returns 1 when the connection is lost first or the time limit passes.
int RunBot(const ClientOptions& options);

}  // namespace zelvaro

#pragma once

#include "apps/zelvaro/ClientOptions.h"

namespace zelvaro {

// `zelvaro --connect HOST:PORT [--side SIDE]`: the window, joined to that match server as the
// side's person, playing the match on screen. With --screenshot FILE --frames N it writes frame
// N of the live match (counted from the local avatar's arrival) and exits. The server
// unreachable or gone before the end: a notice on screen, then exit 1.
int RunMatch(const ClientOptions& options);

}  // namespace zelvaro

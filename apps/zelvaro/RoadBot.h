#pragma once

#include "account/ClientSettings.h"
#include "apps/zelvaro/ClientOptions.h"
#include "common/base/Result.h"

namespace zelvaro {

// The client settings of the command line: the settings file (when given) under the defaults,
// then --backend, resolved and checked.
Result<ClientSettings> ClientSettingsOf(const ClientOptions& options);

// The full-road bot (`zelvaro --headless --bot --backend URL ...`): boots through the loading
// screens, signs in on the login panel when asked (else plays as the guest of a first start),
// presses play on the menu, plays each match with the built-in player, prints "final G1:G2"
// (and "notice TEXT" when the menu opens with a notice, as after a lost match server) and
// presses continue on the result panel; back in the menu after the last one (and, for a
// registered player, once its profile upload was accepted) it exits 0. Exits 1 with a one-line
// reason when the login is refused or no match came within the time-out, 2 for bad settings.
int RunRoadBot(const ClientOptions& options);

}  // namespace zelvaro

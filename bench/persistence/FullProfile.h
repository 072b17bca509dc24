#pragma once

#include "persistence/PrefsStore.h"

namespace zelvaro::bench {

// A long-lived player's store, about 2,000 keys: account and economy, sixteen cards with all
// their keys, chests and timers, eleven seasons of leagues, steps and both sixty-tier gift
// tracks, and the match history.
void FillFullProfile(PrefsStore& store);

}  // namespace zelvaro::bench

#pragma once

#include <string>

namespace zelvaro::rules {

// The waiting panel's countdown: minutes and seconds of max(seconds, 0), two digits each
// ("01:15" for 75); whole hours are left out (3700 shows "01:40").
std::string FormatMMSS(int seconds);

// A league step as the overlay's emblems know it: 1 to 4.
int ClampLeague(int league);

}  // namespace zelvaro::rules

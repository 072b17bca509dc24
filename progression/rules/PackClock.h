#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Pack countdowns anchored to the back-end's clock, and the season countdown's text.
namespace zelvaro::rules {

// currentTimer while no back-end time anchors a countdown: so large that no pack opens and the
// price of opening it at once is 27777 gems.
inline constexpr float kUnknownSeconds = 10'000'000.0f;
// The longest pack waits this long; a stored countdown above it can only be damaged data.
inline constexpr float kLongestWaitSeconds = 72'000.0f;

// A back-end time: the trimmed body as a signed 64-bit decimal integer greater than 0.
std::optional<std::int64_t> ParseServerTime(std::string_view body);

// The stored anchor of one countdown, as read back.
struct StoredAnchor {
  std::optional<std::string> serverTimeText;  // lastServerTime_{i}; none when absent
  std::optional<float> secondsLeft;           // lastTimerValue_{i}; none when absent
};

// Seconds left after anchoring at back-end time `now` (OnInitialTimeReceived): the stored
// seconds less the back-end time passed since the stored anchor (none passed when `now` is
// earlier, or when the stored time does not parse), never below 0; `duration` when either key
// is missing. Stored seconds that are not a number, or above the longest wait, count as the
// longest wait, so damaged data never opens a pack sooner.
float AnchoredSecondsLeft(const StoredAnchor& stored, std::int64_t now, float duration);

// The countdown's text: the minutes rounded half to even, then split into "{h} ساعت و {m}
// دقیقه", so 59.6 minutes reads 1 hour 0 minutes.
std::string HoursAndMinutesText(double minutes);

inline constexpr std::string_view kServerTimeErrorText = "❌ خطا در دریافت زمان سرور";
inline constexpr std::string_view kConnectingText = "در حال اتصال به اینترنت...";

// The season countdown: "زمان به پایان رسید" when nothing is left, else "{d} روز و {h} ساعت".
std::string SeasonLeftText(std::int64_t secondsLeft);
inline constexpr std::string_view kSeasonOverText = "زمان به پایان رسید";

// A season-end answer as UTC seconds: "YYYY-MM-DD HH:MM[:SS]" or with 'T', an optional
// fraction, and "Z" or an offset "+HH:MM"/"-HH:MM"; universal time when no offset is given.
std::optional<std::int64_t> ParseSeasonEnd(std::string_view text);

}  // namespace zelvaro::rules

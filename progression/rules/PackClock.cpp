/*
 * Does the time arithmetic behind the pack and season countdowns. Text from outside is trimmed and
 * parsed strictly, so a malformed value gives nullopt and no half-read number. Remaining pack time
 * is worked out from a stored anchor and a fresh back-end time, and the device's clock is never
 * read. No state is kept here: every result follows from the arguments alone.
 */
#include "progression/rules/PackClock.h"

#include <charconv>
#include <cmath>

namespace zelvaro::rules {
namespace {

std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const auto first = text.find_first_not_of(kSpace);
  // Text of nothing but whitespace must leave here, since the length below is worked out from a
  // real first position.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

std::optional<std::int64_t> ParseInt64(std::string_view text) {
  std::int64_t value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  // std::from_chars accepts a minus sign but no plus, so a leading plus is stepped over first.
  if (!text.empty() && *begin == '+') ++begin;
  auto [ptr, error] = std::from_chars(begin, end, value);
  // The whole text has to be consumed: "12a" stops before the end, and a number beyond 64 bits
  // sets the error.
  if (error != std::errc() || ptr != end || begin == end) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::int64_t> ParseServerTime(std::string_view body) {
  std::optional<std::int64_t> value = ParseInt64(Trimmed(body));
  if (!value || *value <= 0) return std::nullopt;
  return value;
}

float AnchoredSecondsLeft(const StoredAnchor& stored, std::int64_t now, float duration) {
  if (!stored.serverTimeText || !stored.secondsLeft) return duration;
  // An unreadable stored time is taken as now, which makes the time passed zero.
  const std::int64_t last = ParseInt64(*stored.serverTimeText).value_or(now);
  float left = *stored.secondsLeft;
  // NaN needs its own test because it compares false with everything and would slip past the upper
  // limit.
  if (std::isnan(left) || left > kLongestWaitSeconds) left = kLongestWaitSeconds;
  // With 3600 s stored at time 1000 and now at 1600, 600 s have passed and 3000 are left.
  const double passed = now > last ? static_cast<double>(now - last) : 0.0;
  return static_cast<float>(std::max(static_cast<double>(left) - passed, 0.0));
}

std::string HoursAndMinutesText(double minutes) {
  // Rounding comes before the split, so the minutes part can never read 60.
  const double whole = std::nearbyint(std::max(minutes, 0.0));
  const auto total = static_cast<long long>(whole);
  return std::to_string(total / 60) + " ساعت و " + std::to_string(total % 60) + " دقیقه";
}

std::string SeasonLeftText(std::int64_t secondsLeft) {
  if (secondsLeft <= 0) return std::string(kSeasonOverText);
  const std::int64_t days = secondsLeft / 86400;
  // Leftover minutes are dropped: 90000 s gives 1 day and 1 hour, and 3599 s gives 0 and 0.
  const std::int64_t hours = (secondsLeft % 86400) / 3600;
  return std::to_string(days) + " روز و " + std::to_string(hours) + " ساعت";
}

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, which puts the leap day last. For
  // 1970-01-01 the year becomes 1969, the day of that year 306, and the final sum 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

std::optional<std::int64_t> ParseSeasonEnd(std::string_view raw) {
  const std::string_view text = Trimmed(raw);
  int year, month, day, hour, minute, second = 0;
  // The length test stands before the fixed positions are indexed; 16 characters is exactly a date
  // with hours and minutes.
  if (!Digits(text, 0, 4, year) || text.size() < 16 || text[4] != '-' || !Digits(text, 5, 2, month) ||
      text[7] != '-' || !Digits(text, 8, 2, day) || (text[10] != ' ' && text[10] != 'T') ||
      !Digits(text, 11, 2, hour) || text[13] != ':' || !Digits(text, 14, 2, minute)) {
    return std::nullopt;
  }
  std::size_t at = 16;
  if (at < text.size() && text[at] == ':') {
    if (!Digits(text, at + 1, 2, second)) return std::nullopt;
    at += 3;
    if (at < text.size() && text[at] == '.') {
      ++at;
      while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    }
  }
  // Second 60 is let through, as a leap second is written that way.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) {
    return std::nullopt;
  }
  std::int64_t offset = 0;
  const std::string_view zone = Trimmed(text.substr(at));
  if (zone == "Z" || zone == "z") {
  } else if (!zone.empty()) {
    int zh, zm;
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || !Digits(zone, 1, 2, zh) ||
        zone[3] != ':' || !Digits(zone, 4, 2, zm)) {
      return std::nullopt;
    }
    // The offset is what local time runs ahead of UTC, hence subtracted at the end: 12:00+03:30
    // has offset 12600 and becomes 08:30.
    offset = (zh * 3600 + zm * 60) * (zone[0] == '-' ? -1 : 1);
  }
  const std::int64_t days =
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  return days * 86400 + hour * 3600 + minute * 60 + second - offset;
}

}  // namespace zelvaro::rules

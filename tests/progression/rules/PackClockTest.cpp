/*
 * Checks how back-end and season times are parsed, how a saved pack countdown is reduced by the
 * back-end time that has passed, and how the time left is worded.
 */
#include "progression/rules/PackClock.h"

#include <gtest/gtest.h>

#include <limits>

namespace zelvaro::rules {
namespace {

TEST(PackClock, only_a_positive_64_bit_integer_is_a_back_end_time) {
  EXPECT_EQ(ParseServerTime(" 1766570000\n"), 1766570000);
  EXPECT_EQ(ParseServerTime("9223372036854775807"), INT64_MAX);
  // 9223372036854775808 is one above INT64_MAX and must be refused, not wrapped. Whitespace around
  // a number is accepted, but whitespace alone is not a number.
  for (const char* bad : {"", "0", "-5", "12a", "1.5", "9223372036854775808", "ok", " "}) {
    EXPECT_EQ(ParseServerTime(bad), std::nullopt) << bad;
  }
}

TEST(PackClock, anchoring_subtracts_only_back_end_time_passed) {
  struct Case {
    std::optional<std::string> last;
    std::optional<float> left;
    std::int64_t now;
    float want;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A missing time or countdown gives the full 3600 s passed in, while an unreadable time keeps
  // the saved countdown. NaN and 1e30 count as 72000 s, so 600 s later 71400 are left.
  const Case cases[] = {
      {"5000", 1000.0f, 5600, 400.0f},   // background 1000 s before, back 600 s later
      {"5000", 1000.0f, 4000, 1000.0f},  // the back-end clock earlier: nothing passed
      {"5000", 1000.0f, 9000, 0.0f},     // more than left: open, never negative
      {"garbage", 1000.0f, 9000, 1000.0f},
      {std::nullopt, 1000.0f, 9000, 3600.0f},
      {"5000", std::nullopt, 9000, 3600.0f},
      {"5000", nan, 5600, 71400.0f},
      {"5000", 1e30f, 5600, 71400.0f},
      {"5000", -50.0f, 5600, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(AnchoredSecondsLeft({c.last, c.left}, c.now, 3600.0f), c.want)
        << c.last.value_or("-") << " " << c.now;
  }
}

TEST(PackClock, hours_and_minutes_round_half_to_even_and_carry) {
  // Rounding comes before the split into hours, so 59.6 becomes 60 and reads 1 hour 0 minutes, not
  // 0 hours 60. The ties 90.5 and 91.5 go to the even 90 and 92.
  EXPECT_EQ(HoursAndMinutesText(90.5), "1 ساعت و 30 دقیقه");
  EXPECT_EQ(HoursAndMinutesText(91.5), "1 ساعت و 32 دقیقه");
  EXPECT_EQ(HoursAndMinutesText(59.6), "1 ساعت و 0 دقیقه");
  EXPECT_EQ(HoursAndMinutesText(0), "0 ساعت و 0 دقیقه");
  EXPECT_EQ(HoursAndMinutesText(1200), "20 ساعت و 0 دقیقه");
  EXPECT_EQ(HoursAndMinutesText(-3), "0 ساعت و 0 دقیقه");
}

TEST(PackClock, season_end_texts_and_times) {
  EXPECT_EQ(SeasonLeftText(0), "زمان به پایان رسید");
  EXPECT_EQ(SeasonLeftText(-10), "زمان به پایان رسید");
  EXPECT_EQ(SeasonLeftText(3 * 86400 + 5 * 3600 + 59), "3 روز و 5 ساعت");
  EXPECT_EQ(ParseSeasonEnd("1970-01-02T00:00:00+00:00"), 86400);
  // A time without an offset is read as UTC. An offset is subtracted, so 03:30 at +03:30 is the
  // same instant, and a fraction of a second is dropped.
  EXPECT_EQ(ParseSeasonEnd("2027-01-01 00:00:00"), 1798761600);
  EXPECT_EQ(ParseSeasonEnd("2027-01-01T03:30:00+03:30"), 1798761600);
  EXPECT_EQ(ParseSeasonEnd("2027-01-01T00:00:00.250Z"), 1798761600);
  for (const char* bad : {"", "soon", "2027-13-01 00:00", "2027-01-01", "2027-01-01T00:00+3"}) {
    EXPECT_EQ(ParseSeasonEnd(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace zelvaro::rules

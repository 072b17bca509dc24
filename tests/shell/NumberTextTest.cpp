/*
 * Checks how whole numbers are written with a comma between groups of three digits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "shell/NumberText.h"

namespace zelvaro {
namespace {

TEST(NumberText, groups_thousands_with_commas) {
  struct Case {
    std::int64_t value;
    const char* shown;
  };
  // The lowest 64-bit value has no positive counterpart, so simply negating it would overflow.
  for (const Case& c :
       {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{5000, "5,000"},
        Case{123456, "123,456"}, Case{1234567, "1,234,567"}, Case{-1234, "-1,234"},
        Case{std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"}}) {
    EXPECT_EQ(WithThousands(c.value), c.shown) << c.value;
  }
}

}  // namespace
}  // namespace zelvaro

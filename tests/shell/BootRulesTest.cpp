/*
 * Pins down the start-up rules as plain functions, without an App: the cap on progress, the random
 * code, and how version texts are read and ordered.
 */
#include <gtest/gtest.h>

#include "shell/BootProgress.h"
#include "shell/VersionChecker.h"

namespace zelvaro {
namespace {

using rules::AppVersion;
using rules::TryParseVersionSafe;

TEST(BootProgress, holds_at_three_quarters_for_maintenance_no_connection_or_a_login) {
  EXPECT_FLOAT_EQ(rules::GatedProgress(1.0f, {}), 1.0f);
  EXPECT_FLOAT_EQ(rules::GatedProgress(1.0f, {true, true, false}), 0.75f);
  EXPECT_FLOAT_EQ(rules::GatedProgress(0.9f, {false, false, false}), 0.75f);
  EXPECT_FLOAT_EQ(rules::GatedProgress(0.8f, {false, true, true}), 0.75f);
  // The gate is a cap: 0.9 comes down to 0.75, but 0.5 is already below it and passes unchanged.
  EXPECT_FLOAT_EQ(rules::GatedProgress(0.5f, {true, false, true}), 0.5f);
  EXPECT_FLOAT_EQ(rules::RaiseProgress(0.5f, 0.3f), 0.5f);
  EXPECT_FLOAT_EQ(rules::RaiseProgress(0.5f, 7.0f), 1.0f);
}

TEST(BootProgress, the_guest_code_has_the_length_and_alphabet_asked_for) {
  const std::string code = rules::GenerateRandomCode(10);
  ASSERT_EQ(code.size(), 10u);
  // std::isalnum is undefined for a negative char, hence the cast.
  for (char c : code) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
}

TEST(VersionParsing, reads_versions_the_way_the_check_compares_them) {
  struct Case {
    const char* text;
    std::vector<int> parts;  // empty: invalid
  };
  // Empty pieces between dots are skipped, a lone 7 is padded to two parts, and a fifth part is
  // dropped.
  for (const Case& c : {Case{"1.2", {1, 2}}, Case{"v1.2.0", {1, 2, 0}}, Case{"7", {7, 0}},
                        Case{".1..2.", {1, 2}}, Case{"1.2.3.4.5", {1, 2, 3, 4}},
                        Case{"abc", {}}, Case{"  ", {}}, Case{"99999999999.1", {}}}) {
    std::optional<AppVersion> version = TryParseVersionSafe(c.text);
    if (c.parts.empty()) {
      EXPECT_FALSE(version.has_value()) << c.text;
    } else {
      ASSERT_TRUE(version.has_value()) << c.text;
      EXPECT_EQ(version->parts, c.parts) << c.text;
    }
  }
  // A list that begins a longer one sorts first, and parts compare as numbers: 9 is below 10.
  EXPECT_LT(*TryParseVersionSafe("1.2"), *TryParseVersionSafe("1.2.0"));
  EXPECT_FALSE(*TryParseVersionSafe("1.2.0") < *TryParseVersionSafe("1.2.0"));
  EXPECT_LT(*TryParseVersionSafe("1.9"), *TryParseVersionSafe("1.10"));
}

}  // namespace
}  // namespace zelvaro

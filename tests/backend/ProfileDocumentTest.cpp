/*
 * Checks how the text of a profile document is validated and read into a record, with no server or
 * database involved. The tests start from one good sample, turn it into JSON text, reorder or
 * spoil it, and pass it through Validate, which parses the text and hands its root to
 * ValidateProfileDocument. The input is text rather than a Json value because a Json object cannot
 * hold the same name twice, and repeated members are part of what is checked.
 */
#include "backend/profile/ProfileDocument.h"

#include "common/base/JsonDocument.h"
#include "common/base/JsonRecord.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zelvaro::backend {
namespace {

wire::ProfilePayload Sample() {
  wire::ProfilePayload profile;
  profile.username = "parsa";
  profile.level = 12;
  profile.coins = 5230;
  profile.league = 3;
  profile.league1_steps = {1, 2, 3};
  profile.player_levels = {{"tolvar", 3}, {"gorlin", 1}};
  profile.client_time_utc = "2026-01-31T08:15:00Z";
  return profile;
}

// The document text with `extra` put before its closing brace.
std::string WithMembers(const Json& document, const std::string& extra) {
  // The text must end in the closing brace and already hold a member: {"a":1} with "b":2 becomes
  // {"a":1,"b":2}, while {} would get a stray comma. A name the document already has is repeated,
  // not replaced.
  std::string text = DumpJson(document);
  text.insert(text.size() - 1, "," + extra);
  return text;
}

Result<wire::ProfilePayload> Validate(const std::string& text) {
  auto document = JsonDocument::Parse(text);
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
  EXPECT_TRUE(document.ok()) << text;
  return ValidateProfileDocument(document.value().root());
}

// The refusal names the member that fails, the first in the record's order when several do,
// wherever they stand in the document.
TEST(ProfileDocument, a_refusal_names_the_first_failing_member_in_the_records_order) {
  struct Case {
    std::string text;
    const char* message;
  };
  Json valid = ToJson(Sample());
  Json without = valid;
  without.erase("payload_version");
  Json late_fault = valid;
  late_fault.erase("level");
  late_fault["level"] = "12";  // now the document's last member
  // A null member counts as wrong, not as missing. In the fifth row the bad league is reported
  // ahead of the absent payload_version. In the last row level is named before league, although it
  // stands behind the first league in the text.
  const Case cases[] = {
      {DumpJson(without), "member payload_version is missing"},
      {WithMembers(valid, R"("coins":-1)"), "member coins has a wrong type or value"},
      {WithMembers(valid, R"("level":null)"), "member level has a wrong type or value"},
      {WithMembers(valid, R"("player_levels":[{"key":"a","value":16}])"),
       "member player_levels has a wrong type or value"},
      {WithMembers(without, R"("league":5)"), "member league has a wrong type or value"},
      {WithMembers(late_fault, R"("league":5)"), "member level has a wrong type or value"},
  };
  for (const Case& c : cases) {
    auto read = Validate(c.text);
    ASSERT_FALSE(read.ok()) << c.text;
    EXPECT_EQ(read.error().message, c.message) << c.text;
  }
}

// Members may come in any order; a member named twice counts with its last value, for the
// checks as for the record.
TEST(ProfileDocument, members_in_any_order_are_read_and_a_repeated_one_counts_with_its_last_value) {
  const wire::ProfilePayload sample = Sample();
  Json valid = ToJson(sample);
  Json reversed = Json::object();
  std::vector<std::string> names;
  for (const auto& [name, value] : valid.items()) names.push_back(name);
  std::reverse(names.begin(), names.end());
  // Assigning a new name appends it, so walking the reversed names builds the document back to
  // front.
  for (const std::string& name : names) reversed[name] = valid[name];

  auto read = Validate(DumpJson(reversed));
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(ToJsonText(read.value()), ToJsonText(sample));

  // The document now holds level 12 and then 7, coins 5230 and then 9. The unknown member between
  // them must not disturb either.
  auto repeated = Validate(WithMembers(reversed, R"("extra":[1],"level":7,"coins":9)"));
  ASSERT_TRUE(repeated.ok()) << repeated.error().message;
  EXPECT_EQ(repeated.value().level, 7);
  EXPECT_EQ(repeated.value().coins, 9);

  // The wrong first value is harmless because a good one follows it. The spoilt case below is the
  // reverse: 12 is valid, but the later string "8" is what counts.
  Json faulty_first = valid;
  faulty_first["level"] = "12";
  auto mended = Validate(WithMembers(faulty_first, R"("level":8)"));
  ASSERT_TRUE(mended.ok()) << mended.error().message;
  EXPECT_EQ(mended.value().level, 8);

  auto spoilt = Validate(WithMembers(valid, R"("level":"8")"));
  ASSERT_FALSE(spoilt.ok());
  EXPECT_EQ(spoilt.error().message, "member level has a wrong type or value");
}

}  // namespace
}  // namespace zelvaro::backend

/*
 * Checks the mapping between C++ records and JSON text in both directions. Reading through
 * FromJsonText is compared with ParseJson followed by FromJson, and writing through ToJsonText
 * with DumpJson applied to ToJson, so the direct routes must agree with the ones that build a
 * document. Card, Profile and Keyed are the sample records. Errors are mostly compared by their
 * whole message, which makes the wording and the member path part of the contract.
 */
#include "common/base/JsonRecord.h"

#include <gtest/gtest.h>

namespace zelvaro {
namespace {

struct Card {
  std::string id;
  int level = 0;
  ZELVARO_JSON_FIELDS(id, level)
};

// Has one member of each kind the tests exercise: text, integers of two widths, float, boolean,
// nested records, a list of strings and free-form JSON. A member added here changes the exact text
// expected below and the positional initializers.
struct Profile {
  std::string status;
  std::int64_t coins = 0;
  float rating = 0;
  bool verified = false;
  // The default is not zero, so a test can tell a member left alone from one set to zero.
  int retries = 3;
  std::vector<Card> cards;
  std::vector<std::string> tags;
  Json extra;
  ZELVARO_JSON_FIELDS(status, coins, rating, verified, retries, cards, tags, extra)
};

// Keys that are not C++ names go through the hand-written form.
struct Keyed {
  std::string class_name;
  std::uint8_t small = 0;
  // Self is a template parameter so that the same list can serve a const record being written and
  // a mutable one being read. The order of the visits is the order of the written keys.
  template <typename Self, typename Visit>
  static void Fields(Self& self, Visit& visit) {
    visit("class", self.class_name);
    visit("small", self.small);
  }
};

TEST(JsonRecord, writes_members_in_declaration_order) {
  // The float 0.1f must come out as 0.1, not as the longer digits it gets when widened to double.
  Profile profile{"success", 120, 0.1f, true, 2, {{"c7", 4}}, {"a", "b"}, Json::object()};
  EXPECT_EQ(ToJsonText(profile),
            R"({"status":"success","coins":120,"rating":0.1,"verified":true,"retries":2,)"
            R"("cards":[{"id":"c7","level":4}],"tags":["a","b"],"extra":{}})");
}

TEST(JsonRecord, round_trips_every_member_type) {
  Profile profile{"ok", -5, 2.5f, true, 0, {{"a", 1}, {"b", 2}}, {"x"}, Json{{"k", {1, 2}}}};
  Result<Profile> read = FromJsonText<Profile>(ToJsonText(profile));
  ASSERT_TRUE(read.ok()) << read.error().message;
  // Comparing the JSON forms covers every declared member in one check.
  EXPECT_EQ(ToJson(read.value()), ToJson(profile));
}

TEST(JsonRecord, missing_and_null_members_keep_their_default_values) {
  // Here coins is null, while retries and the card's level are absent; both situations leave the
  // default. A null inside an array is not dropped: it yields a default element, so tags has two
  // entries, the first one empty.
  Result<Profile> read = FromJsonText<Profile>(R"({"status":"success","cards":[{"id":"z"}],)"
                                               R"("coins":null,"tags":[null,"t"]})");
  ASSERT_TRUE(read.ok()) << read.error().message;
  const Profile& profile = read.value();
  EXPECT_EQ(profile.status, "success");
  EXPECT_EQ(profile.coins, 0);
  EXPECT_EQ(profile.retries, 3);
  ASSERT_EQ(profile.cards.size(), 1u);
  EXPECT_EQ(profile.cards[0].level, 0);
  EXPECT_EQ(profile.tags, (std::vector<std::string>{"", "t"}));
  EXPECT_TRUE(profile.extra.is_null());
}

TEST(JsonRecord, ignores_members_it_does_not_declare) {
  // The unknown member comes first and holds nested values, so the reader must step over all of it
  // to reach id.
  Result<Card> read = FromJsonText<Card>(R"({"unknown":[1,{"deep":true}],"id":"c1","level":2})");
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(read.value().id, "c1");
  EXPECT_EQ(read.value().level, 2);
}

TEST(JsonRecord, uses_the_hand_written_key_names) {
  // 200 fits an unsigned byte but not a signed one, so the range check has to follow the member's
  // own type.
  Result<Keyed> read = FromJsonText<Keyed>(R"({"class":"epic","small":200})");
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(read.value().class_name, "epic");
  EXPECT_EQ(ToJsonText(read.value()), R"({"class":"epic","small":200})");
}

TEST(JsonRecord, accepts_only_the_lossless_number_conversions) {
  // 7.0 is written with a fraction part but is whole, so an integer member takes it; 1.5 is
  // refused in the table of wrong types below.
  Result<Profile> read = FromJsonText<Profile>(R"({"coins":7.0,"rating":3})");
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(read.value().coins, 7);
  EXPECT_EQ(read.value().rating, 3.0f);
}

// A text to read into Profile and the complete error message it must give.
struct WrongType {
  const char* text;
  const char* message;
};

TEST(JsonRecord, a_member_of_the_wrong_type_is_an_error_naming_it) {
  // The path in a message grows with nesting: an element adds its index in brackets and a member
  // inside it adds a dot and its name, as in cards[1].level. 4294967296 is 2^32, which would wrap
  // to 0 in a 32-bit int, so it must be refused. -3e12 is whole despite its exponent, so it passes
  // as an integer and fails on range instead of type. The last two texts fail at the top level,
  // where there is no member to name.
  const WrongType cases[] = {
      {R"({"coins":"120"})", "json: member 'coins': expected an integer, got string"},
      {R"({"coins":1.5})", "json: member 'coins': expected an integer, got number"},
      {R"({"coins":true})", "json: member 'coins': expected an integer, got boolean"},
      {R"({"status":12})", "json: member 'status': expected a string, got number"},
      {R"({"verified":1})", "json: member 'verified': expected a boolean, got number"},
      {R"({"rating":"1"})", "json: member 'rating': expected a number, got string"},
      {R"({"cards":{}})", "json: member 'cards': expected an array, got object"},
      {R"({"cards":[{"level":1},7]})", "json: member 'cards[1]': expected an object, got number"},
      {R"({"cards":[{},{"level":"x"}]})",
       "json: member 'cards[1].level': expected an integer, got string"},
      {R"({"tags":["a",2]})", "json: member 'tags[1]': expected a string, got number"},
      {R"({"retries":4294967296})", "json: member 'retries': integer out of range"},
      {R"({"retries":-3e12})", "json: member 'retries': integer out of range"},
      {R"([])", "json: expected an object, got array"},
      {R"(null)", "json: expected an object, got null"},
  };
  for (const WrongType& wrong : cases) {
    Result<Profile> read = FromJsonText<Profile>(wrong.text);
    ASSERT_FALSE(read.ok()) << wrong.text;
    EXPECT_EQ(read.error().message, wrong.message) << wrong.text;
  }
  // Stored unchecked, -1 would become 255 in the unsigned byte.
  Result<Keyed> negative = FromJsonText<Keyed>(R"({"small":-1})");
  ASSERT_FALSE(negative.ok());
  EXPECT_EQ(negative.error().message, "json: member 'small': integer out of range");
}

// The fast document's reader finds each member in one walk, expecting declaration order: members
// in another order, repeated, unknown or inside nested records come out as the full parser's
// reading gives them.
TEST(JsonRecord, members_in_any_order_read_as_the_full_parser_reads_them) {
  // The cases are, in order: reversed members, repeated ones with an unknown record between, a
  // nested record that reuses an outer key, two wrong types at once, and a repeated member whose
  // second value is wrong. With two wrong types, both readers must report the same one.
  const char* const texts[] = {
      R"({"extra":1,"tags":["x"],"cards":[{"level":2,"id":"b"}],"retries":0,"verified":true,)"
      R"("rating":1.5,"coins":3,"status":"s"})",
      R"({"status":"a","coins":1,"status":"b","cards":[{"id":"c","level":1,"id":"d"},)"
      R"({"unknown":{"id":"no"},"level":4}],"coins":null,"tags":[]})",
      R"({"cards":[{"id":"e","cards":[{"id":"f"}]}],"status":"g","cards":[{"level":9}]})",
      R"({"coins":2,"cards":[{"level":"x"}],"status":1})",
      R"({"tags":["t"],"status":"h","tags":[1]})",
  };
  for (const char* text : texts) {
    Result<Profile> fast = FromJsonText<Profile>(text);
    // The parse result is taken without a check, so each text here must be well-formed JSON; only
    // the types inside may be wrong.
    Result<Profile> full = FromJson<Profile>(ParseJson(text).value());
    ASSERT_EQ(fast.ok(), full.ok()) << text;
    if (full.ok()) {
      EXPECT_EQ(ToJsonText(fast.value()), ToJsonText(full.value())) << text;
    } else {
      EXPECT_EQ(fast.error().message, full.error().message) << text;
    }
  }
}

TEST(JsonRecord, maps_a_top_level_array_of_records) {
  // No enclosing object is needed: the vector itself is the target type.
  Result<std::vector<Card>> read = FromJsonText<std::vector<Card>>(R"([{"id":"a"},{"id":"b"}])");
  ASSERT_TRUE(read.ok()) << read.error().message;
  ASSERT_EQ(read.value().size(), 2u);
  EXPECT_EQ(read.value()[1].id, "b");
}

TEST(ParseJson, malformed_input_is_an_error_not_an_exception) {
  const char* inputs[] = {
      "", "{", R"({"a":})", R"({"a":1,})", "[1 2]", "tru", R"({"a":"\x"})", "{} trailing", "\xff"};
  for (const char* input : inputs) {
    Result<Json> parsed = ParseJson(input);
    EXPECT_FALSE(parsed.ok()) << input;
    if (!parsed.ok()) {
      // rfind with position 0 can match only at the start, so this tests the prefix.
      EXPECT_EQ(parsed.error().message.rfind("json: ", 0), 0u) << parsed.error().message;
    }
    // The same input must also fail when read straight into a record.
    EXPECT_FALSE(FromJsonText<Card>(input).ok()) << input;
  }
}

TEST(ParseJson, refuses_hostile_nesting_but_not_brackets_inside_strings) {
  // The brackets are never closed, so this text would be refused anyway; the check on the message
  // shows that depth was the reason.
  const std::string deep(100000, '[');
  Result<Json> parsed = ParseJson(deep);
  ASSERT_FALSE(parsed.ok());
  EXPECT_NE(parsed.error().message.find("nested deeper"), std::string::npos);
  // The thousand brackets and the escaped quote after them are all string content, so the real
  // nesting is a single object.
  const std::string quoted = "{\"a\":\"" + std::string(1000, '[') + "\\\"\"}";
  EXPECT_TRUE(ParseJson(quoted).ok());
}

// The text is written without building the document; it must be the document's text exactly.
TEST(JsonRecord, text_is_the_written_document_dumped_byte_for_byte) {
  const float infinity = std::numeric_limits<float>::infinity();
  // The expected text is not spelled out: whatever DumpJson writes is right. The cases cover an
  // all-default record, characters that need escaping, the ends of the integer ranges, very small
  // and very large floats, bytes that are not UTF-8, and NaN and infinity, for which JSON has no
  // number.
  const Profile cases[] = {
      {},
      {"success", 120, 0.1f, true, 2, {{"c7", 4}}, {"a", "b"}, Json::object()},
      {"quote \" back \\ slash / tab \t nl \n bell \x07 del \x7f", INT64_MIN, -1e-7f, false,
       -3, {{"", 0}, {"\xd9\x85\xd8\xaa\xd9\x86", -2147483647 - 1}}, {"", "\x01"}, Json()},
      {"bad \xff utf8 \xc3", INT64_MAX, 3.4028235e38f, true, 0, {}, {}, Json{{"k", {1, 2.5, "x"}}}},
      {"nan", 0, std::numeric_limits<float>::quiet_NaN(), false, 1, {}, {}, Json::array()},
      {"inf", 0, -infinity, false, 1, {}, {"z"}, Json("\n")},
  };
  for (const Profile& profile : cases) {
    EXPECT_EQ(ToJsonText(profile), DumpJson(ToJson(profile))) << DumpJson(ToJson(profile));
  }
  // A text far longer than the one before it, then a short one again.
  Profile large{std::string(100000, 's'), 1, 0, false, 0, {}, {}, Json()};
  for (int i = 0; i < 2000; ++i) large.cards.push_back({"card" + std::to_string(i), i});
  EXPECT_EQ(ToJsonText(large), DumpJson(ToJson(large)));
  // Nothing of the long text before may remain in this short one.
  EXPECT_EQ(ToJsonText(Profile{}), DumpJson(ToJson(Profile{})));
  Keyed keyed{"epic", 255};
  EXPECT_EQ(ToJsonText(keyed), DumpJson(ToJson(keyed)));
  // Covers an empty inner array, negative zero and a double far beyond the range of float.
  const std::vector<std::vector<double>> nested = {{}, {0.5, -0.0, 1e300, 100.0}};
  EXPECT_EQ(ToJsonText(nested), DumpJson(ToJson(nested)));
  // Whole floats up to 2^24 have a path of their own; the ones around its edge.
  const std::vector<float> whole = {0.0f,        -0.0f,        1.0f,          -5.0f, 3600.0f,
                                    16777215.0f, 16777216.0f,  -16777216.0f,  16777218.0f,
                                    123456789.0f, 1e14f,       1e15f,         120.5f, 0.1f};
  // From 2^24 = 16777216 upwards neighbouring floats are 2 apart, so 16777218 is the first one
  // past the edge. Each value gets its own vector so that a failure shows which one differs.
  for (float value : whole) {
    const std::vector<float> one = {value};
    EXPECT_EQ(ToJsonText(one), DumpJson(ToJson(one))) << DumpJson(ToJson(one));
  }
}

TEST(DumpJson, replaces_bytes_that_are_not_utf8_instead_of_throwing) {
  Card card{"bad\xff", 1};
  // The single byte 0xFF becomes the three bytes of U+FFFD, the replacement character.
  EXPECT_EQ(ToJsonText(card), "{\"id\":\"bad\xEF\xBF\xBD\",\"level\":1}");
}

}  // namespace
}  // namespace zelvaro

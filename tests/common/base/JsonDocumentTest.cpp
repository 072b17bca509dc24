#include "common/base/JsonDocument.h"

#include "common/base/JsonRecord.h"

#include <gtest/gtest.h>

namespace zelvaro {
namespace {

// Texts where a fast parser most easily parts ways with the full one.
const char* const kTexts[] = {
    R"({"a":1,"b":[true,false,null],"c":{"d":"e"}})",
    "\xEF\xBB\xBF{\"a\":1}",                       // a byte order mark
    R"({"big":100000000000000000000})",             // beyond 64 bits
    R"({"top":18446744073709551615,"neg":-9223372036854775808})",
    R"({"huge":1e400})",
    R"({"a":1,"b":2,"a":3})",                       // a member named twice
    R"({"s":"\u00e9\ud83d\ude00\n\"\\\/"})",
    R"({"lone":"\ud800"})",
    "{\"raw\":\"\xff\"}",                           // not UTF-8
    R"([-0, 1.0, 2e3, 0.1])",
    R"({"n":[1,null,2.0,-4],"c":{"x":[{}]}})",
    R"({"n":[1,1.5]})",
    "", "   ", "{", R"({"a":})", "[1 2]", "{} trailing", "nul",
};

// The fast document reads every text as ParseJson does: the same values, or the same error.
TEST(JsonDocument, accepts_and_refuses_what_the_full_parser_does) {
  std::string deep = std::string(300, '[') + std::string(300, ']');
  std::vector<std::string> texts(std::begin(kTexts), std::end(kTexts));
  texts.push_back(deep);
  for (const std::string& text : texts) {
    Result<Json> full = ParseJson(text);
    Result<JsonDocument> fast = JsonDocument::Parse(text);
    ASSERT_EQ(fast.ok(), full.ok()) << text;
    if (full.ok()) {
      EXPECT_EQ(DumpJson(fast.value().root().ToJson()), DumpJson(full.value())) << text;
    } else {
      EXPECT_EQ(fast.error().message, full.error().message) << text;
    }
  }
}

struct Sample {
  std::int64_t a = 0;
  std::uint64_t top = 0;
  std::int64_t big = 0;
  double huge = 0;
  std::vector<std::int64_t> n;
  Json c;
  ZELVARO_JSON_FIELDS(a, top, big, huge, n, c)
};

// FromJsonText goes through the fast document; the record or the error is the full parser's.
TEST(JsonDocument, records_read_from_it_match_those_read_from_the_full_parser) {
  for (const char* text : kTexts) {
    Result<Sample> fast = FromJsonText<Sample>(text);
    Result<Json> json = ParseJson(text);
    Result<Sample> full = json ? FromJson<Sample>(json.value()) : Result<Sample>(json.error());
    ASSERT_EQ(fast.ok(), full.ok()) << text;
    if (full.ok()) {
      EXPECT_EQ(ToJsonText(fast.value()), ToJsonText(full.value())) << text;
    } else {
      EXPECT_EQ(fast.error().message, full.error().message) << text;
    }
  }
}

// Parsers are reused by the thread: a document still alive keeps its own values while others are
// parsed and dropped around it.
TEST(JsonDocument, a_live_document_keeps_its_values_while_others_come_and_go) {
  Result<JsonDocument> first = JsonDocument::Parse(R"({"name":"first","n":[1,2,3]})");
  ASSERT_TRUE(first.ok());
  for (int i = 0; i < 20; ++i) {
    Result<JsonDocument> other = JsonDocument::Parse(
        R"({"name":")" + std::string(static_cast<std::size_t>(i) * 5000, 'x') + R"("})");
    ASSERT_TRUE(other.ok());
    Result<JsonDocument> moved = std::move(other);
    ASSERT_TRUE(moved.ok());
  }
  std::string name;
  first.value().root().EachMember([&](std::string_view key, const JsonNode& value) {
    if (key == "name") name = value.as_string();
  });
  EXPECT_EQ(name, "first");
  EXPECT_EQ(DumpJson(first.value().root().ToJson()), R"({"name":"first","n":[1,2,3]})");
}

}  // namespace
}  // namespace zelvaro

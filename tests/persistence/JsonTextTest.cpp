/*
 * Compares the hand-written JSON string writer with the general JSON helpers: valid UTF-8 has to
 * give identical text, and invalid bytes have to become replacement characters in output that
 * still parses.
 */
#include "persistence/JsonText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/base/Json.h"

namespace zelvaro {
namespace {

std::string Quoted(std::string_view text) {
  std::string out;
  AppendJsonString(out, text);
  return out;
}

TEST(JsonText, writes_utf8_text_exactly_as_the_json_helpers_do) {
  std::mt19937 random(7);
  // Pieces that random strings are made of: ASCII, every control character, quote, backslash,
  // two-, three- and four-byte characters.
  std::vector<std::string> pieces = {"a", "Z", " ", "\"", "\\", "/",           "\x7f",
                                     "é", "ی", "۱", "€",  "😀",  "\xef\xbf\xbd"};
  // Built with a count and a character so that the zero byte becomes a real one-character piece.
  for (char c = 0; c < 0x20; ++c) pieces.push_back(std::string(1, c));
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  for (int round = 0; round < 500; ++round) {
    std::string text;
    // Lengths run from 0 to 16 pieces, and round 0 covers the empty string.
    for (int i = round % 17; i > 0; --i) text += pieces[pick(random)];
    EXPECT_EQ(Quoted(text), DumpJson(Json(text))) << round;
  }
}

TEST(JsonText, replaces_each_byte_that_is_not_utf8) {
  // In order: a stray continuation byte, two cut-off sequences, a surrogate, an overlong slash, a
  // code point above U+10FFFF, and a bad byte between good ones.
  const char* cases[] = {
      "\x80", "\xc3", "\xe2\x82", "\xed\xa0\x80", "\xc0\xaf", "\xf5\x80\x80\x80", "ok\xffok"};
  for (const char* text : cases) {
    const std::string quoted = Quoted(text);
    Result<Json> parsed = ParseJson(quoted);
    ASSERT_TRUE(parsed.ok()) << quoted;
    const std::string back = parsed.value().get<std::string>();
    EXPECT_NE(back.find("\xef\xbf\xbd"), std::string::npos) << quoted;
  }
  EXPECT_EQ(Quoted("ok\xffok"), "\"ok\xef\xbf\xbdok\"");
}

}  // namespace
}  // namespace zelvaro

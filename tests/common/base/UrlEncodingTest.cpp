/*
 * Checks percent-encoding at three levels: single strings, ordered form pairs, and pairs looked up
 * by name. Decoding is mostly tested by feeding it the encoder's own output, and hand-written
 * input covers forms the encoder does not write, such as plus for space, lower-case hex and stray
 * ampersands. Decoders return a Result, so a malformed escape shows up as a failed call and not as
 * altered text.
 */
#include "common/base/UrlEncoding.h"

#include <gtest/gtest.h>

namespace zelvaro {
namespace {

TEST(UrlEscape, keeps_only_unreserved_characters) {
  EXPECT_EQ(UrlEscape("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(UrlEscape("a b&c=d+e/f?g#h%"), "a%20b%26c%3Dd%2Be%2Ff%3Fg%23h%25");
  EXPECT_EQ(UrlEscape("\xd8\xb3"), "%D8%B3");
  // The explicit length keeps the leading NUL, where a plain C string would end and leave nothing
  // to escape.
  EXPECT_EQ(UrlEscape(std::string("\0\xff", 2)), "%00%FF");
}

TEST(UrlUnescape, reverses_escaping_and_reads_plus_as_space) {
  // The text is 22 bytes long, counting the two UTF-8 bytes and the embedded NUL.
  const std::string text("any \xd8\xb3 & = + / \0 bytes", 22);
  Result<std::string> back = UrlUnescape(UrlEscape(text));
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.value(), text);
  EXPECT_EQ(UrlUnescape("a+b%2b").value(), "a b+");
  // In turn: no digits, one digit, two characters that are not hex, and a bad first digit after
  // valid text.
  for (const char* bad : {"%", "%4", "%zz", "abc%g1"}) EXPECT_FALSE(UrlUnescape(bad).ok()) << bad;
}

TEST(FormEncode, joins_escaped_pairs_in_order) {
  EXPECT_EQ(FormEncode({{"user name", "\xd8\xb9\xd9\x84\xdb\x8c"}, {"b", ""}, {"c&", "1=2"}}),
            "user%20name=%D8%B9%D9%84%DB%8C&b=&c%26=1%3D2");
  EXPECT_EQ(FormEncode({}), "");
}

TEST(FormDecode, reads_pairs_back_and_refuses_bad_escapes) {
  // Covers an empty key, an empty value, and separators inside both key and value, which must be
  // escaped or the pair would split in the wrong place.
  const FormFields fields{{"a", "1 2"}, {"", "x"}, {"key", ""}, {"k&=", "v&="}};
  Result<FormFields> back = FormDecode(FormEncode(fields));
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.value(), fields);
  // Empty parts between ampersands are skipped, while a part without an equals sign becomes a key
  // with an empty value.
  Result<FormFields> loose = FormDecode("a&&b=2&");
  ASSERT_TRUE(loose.ok());
  EXPECT_EQ(loose.value(), (FormFields{{"a", ""}, {"b", "2"}}));
  EXPECT_FALSE(FormDecode("a=%2").ok());
}

TEST(FormDecodeByName, keeps_the_first_value_of_a_key_sent_twice) {
  // The later a= must not replace "1 1" with an empty value, nor b=3 replace b=2.
  Result<FormFieldsByName> fields = FormDecodeByName("b=2&a=1+1&b=3&flag&&c=%41&a=");
  ASSERT_TRUE(fields.ok());
  EXPECT_EQ(fields.value(), (FormFieldsByName{{"a", "1 1"}, {"b", "2"}, {"c", "A"}, {"flag", ""}}));
  // One bad escape fails the whole decode, even though a=1 before it is well formed.
  EXPECT_FALSE(FormDecodeByName("a=1&b=%g0").ok());
}

TEST(QuerySelector, is_the_first_part_of_the_query_when_it_has_no_value) {
  struct Case {
    const char* query;
    const char* selector;
  };
  // The selector is returned still escaped, as a%20b shows, and a leading ampersand makes the
  // first part empty.
  for (const Case& c : {Case{"check_username&username=a", "check_username"},
                        Case{"set_auth", "set_auth"}, Case{"username=a&check_username", ""},
                        Case{"", ""}, Case{"&set_auth", ""}, Case{"a%20b&x=1", "a%20b"}}) {
    EXPECT_EQ(QuerySelector(c.query), c.selector) << c.query;
  }
}

}  // namespace
}  // namespace zelvaro

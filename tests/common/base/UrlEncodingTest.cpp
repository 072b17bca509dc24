#include "common/base/UrlEncoding.h"

#include <gtest/gtest.h>

namespace zelvaro {
namespace {

TEST(UrlEscape, keeps_only_unreserved_characters) {
  EXPECT_EQ(UrlEscape("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(UrlEscape("a b&c=d+e/f?g#h%"), "a%20b%26c%3Dd%2Be%2Ff%3Fg%23h%25");
  EXPECT_EQ(UrlEscape("\xd8\xb3"), "%D8%B3");
  EXPECT_EQ(UrlEscape(std::string("\0\xff", 2)), "%00%FF");
}

TEST(UrlUnescape, reverses_escaping_and_reads_plus_as_space) {
  const std::string text("any \xd8\xb3 & = + / \0 bytes", 22);
  Result<std::string> back = UrlUnescape(UrlEscape(text));
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.value(), text);
  EXPECT_EQ(UrlUnescape("a+b%2b").value(), "a b+");
  for (const char* bad : {"%", "%4", "%zz", "abc%g1"}) EXPECT_FALSE(UrlUnescape(bad).ok()) << bad;
}

TEST(FormEncode, joins_escaped_pairs_in_order) {
  EXPECT_EQ(FormEncode({{"user name", "\xd8\xb9\xd9\x84\xdb\x8c"}, {"b", ""}, {"c&", "1=2"}}),
            "user%20name=%D8%B9%D9%84%DB%8C&b=&c%26=1%3D2");
  EXPECT_EQ(FormEncode({}), "");
}

TEST(FormDecode, reads_pairs_back_and_refuses_bad_escapes) {
  const FormFields fields{{"a", "1 2"}, {"", "x"}, {"key", ""}, {"k&=", "v&="}};
  Result<FormFields> back = FormDecode(FormEncode(fields));
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.value(), fields);
  Result<FormFields> loose = FormDecode("a&&b=2&");
  ASSERT_TRUE(loose.ok());
  EXPECT_EQ(loose.value(), (FormFields{{"a", ""}, {"b", "2"}}));
  EXPECT_FALSE(FormDecode("a=%2").ok());
}

}  // namespace
}  // namespace zelvaro

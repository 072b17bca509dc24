/*
 * Checks SHA-256 hex digests against fixed values and the textual shape and distinctness of
 * generated UUIDs.
 */
#include <gtest/gtest.h>

#include <set>

#include "common/base/Sha256.h"
#include "common/base/Uuid.h"

namespace zelvaro {
namespace {

TEST(Sha256Hex, matches_the_published_test_vectors) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex(std::string("a\0b", 3)), Sha256Hex(std::string("a\0b", 3)));
  // A digest that stopped at the zero byte would make these two equal, so the whole length must
  // count.
  EXPECT_NE(Sha256Hex(std::string("a\0b", 3)), Sha256Hex("a"));
}

TEST(NewUuid, is_32_lowercase_hex_digits_of_a_version_4_uuid_and_unique) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    Result<std::string> uuid = NewUuid();
    ASSERT_TRUE(uuid.ok());
    const std::string& text = uuid.value();
    ASSERT_EQ(text.size(), 32u);
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos) << text;
    EXPECT_EQ(text[12], '4') << text;
    // With no dashes, digit 16 carries the variant: its top bits are 10, which leaves 8, 9, a or
    // b.
    EXPECT_NE(std::string("89ab").find(text[16]), std::string::npos) << text;
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
}  // namespace zelvaro

/*
 * Checks the encrypted image of a preference map in both directions, writing and loading. Helpers
 * decrypt an image without going through the loader, or seal hand-made plaintext and ciphertext
 * under a correct tag, so that a test can reach the checks that come after the tag. The tests
 * compare the written layout and JSON with fixed expectations, send values through a write and a
 * load, and match the loader's error text against one damaged image after another. One key set,
 * derived on first use, is shared between them, and the last test pins that derivation to fixed
 * results.
 */
#include "persistence/PrefsFileImage.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "persistence/PrefsPlaintext.h"
#include "persistence/SerializableValue.h"

namespace zelvaro {
namespace {

// Derived once, on the first call, and then shared. The other-identifier test relies on these keys
// belonging to "org.zelvaro.tests".
const PrefsKeys& Keys() {
  static const PrefsKeys keys = DerivePrefsKeys("org.zelvaro.tests", {}).value();
  return keys;
}

Bytes ToBytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// Decrypts without checking magic, tag or version, so a test sees the exact text the writer
// produced even if the loader would disagree. The image must be at least kPrefsCipherOffset bytes
// long, because the IV is copied out by offset.
std::string DecryptPlaintext(const Bytes& image) {
  Iv128 iv{};
  std::memcpy(iv.data(), image.data() + kPrefsIvOffset, iv.size());
  Bytes plain = AesDecrypt(Keys().master, iv, std::span(image).subspan(kPrefsCipherOffset)).value();
  return std::string(plain.begin(), plain.end());
}

// A correctly tagged file around any version byte and ciphertext.
Bytes Seal(std::uint8_t version, const Bytes& cipher, const Iv128& iv) {
  // The order version, IV, ciphertext is the one the tag is computed over. SealPrefsBody puts the
  // magic and the tag in front, which moves the version byte to offset 36 of the image.
  Bytes body{version};
  body.insert(body.end(), iv.begin(), iv.end());
  body.insert(body.end(), cipher.begin(), cipher.end());
  return SealPrefsBody(body, Keys());
}

// Gives the loader a file that passes the tag, version and padding checks, so that a failure can
// come only from the text itself. The fixed IV keeps the image the same from run to run.
Bytes SealPlaintext(std::string_view plaintext) {
  const Iv128 iv{7};
  return Seal(kPrefsFormatVersion, AesEncrypt(Keys().master, iv, ToBytes(plaintext)).value(), iv);
}

PrefMap Map(std::initializer_list<std::pair<std::string, PrefValue>> values) {
  PrefMap map;
  for (const auto& [key, value] : values) map.Set(key, value);
  return map;
}

// Uses literal offsets on purpose: 4 bytes of magic, 32 of tag, 1 of version and 16 of IV put the
// ciphertext at 4 + 32 + 1 + 16 = 53. A change to the layout constants would therefore still fail
// here.
TEST(PrefsFileImage, is_laid_out_as_magic_tag_version_iv_and_ciphertext) {
  PrefMap map = Map({{"level", PrefValue::OfInt(1)}, {"username", PrefValue::OfString("Player")}});
  Bytes image = SerializeAndEncrypt(map.Snapshot(), Keys()).value();

  ASSERT_GE(image.size(), kPrefsMinimumFileSize);
  EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "SPPF");
  EXPECT_EQ(image[36], 1);
  EXPECT_EQ((image.size() - 53) % 16, 0u);
  // The tag covers everything from the version byte to the end, so the version and the IV are
  // protected along with the ciphertext.
  Digest256 tag = ComputeHmac(Keys().hmac, std::span(image).subspan(36));
  EXPECT_TRUE(EqualInConstantTime(tag, std::span(image).subspan(4, 32)));
  EXPECT_EQ(DecryptPlaintext(image),
            R"({"entries":[{"k":"level","t":"i","v":"1"},{"k":"username","t":"s","v":"Player"}]})");
}

// The 14 characters of the empty document are padded to one 16-byte block, which gives 53 + 16 =
// 69 bytes, the smallest size the loader accepts.
TEST(PrefsFileImage, writes_an_empty_store_as_the_smallest_file) {
  Bytes image = SerializeAndEncrypt({}, Keys()).value();
  EXPECT_EQ(image.size(), kPrefsMinimumFileSize);
  EXPECT_EQ(DecryptPlaintext(image), R"({"entries":[]})");
}

// Both images hold the same plaintext under the same key. With a repeated IV their ciphertexts
// would be equal too, and would show that nothing had changed between two saves.
TEST(PrefsFileImage, uses_a_fresh_iv_for_every_write) {
  Bytes first = SerializeAndEncrypt({}, Keys()).value();
  Bytes second = SerializeAndEncrypt({}, Keys()).value();
  EXPECT_NE(Bytes(first.begin() + 37, first.begin() + 53),
            Bytes(second.begin() + 37, second.begin() + 53));
}

TEST(PrefsFileImage, round_trips_every_kind_of_value_exactly) {
  // Values that a careless number format would lose: the sign of zero, the largest and the
  // smallest magnitudes, and the infinities, for which JSON has no number.
  const float floats[] = {0.1f,
                          -0.0f,
                          1.5f,
                          1e20f,
                          1e-5f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::lowest(),
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  // The explicit length 10 keeps the embedded NUL and what follows it; without it the string would
  // end after "nul".
  const std::string strings[] = {"",
                                 "say \"hi\"",
                                 "back\\slash",
                                 std::string("nul\0tab\t\x01\x1f", 10),
                                 "کاربر مهمان ۱۲",
                                 "line\nbreak"};
  PrefMap map;
  for (std::size_t i = 0; i < std::size(floats); ++i) {
    map.Set("f" + std::to_string(i), PrefValue::OfFloat(floats[i]));
  }
  for (std::size_t i = 0; i < std::size(strings); ++i) {
    map.Set("s" + std::to_string(i), PrefValue::OfString(strings[i]));
  }
  map.Set("min", PrefValue::OfInt(std::numeric_limits<std::int32_t>::min()));
  map.Set("Level", PrefValue::OfInt(-5));
  // Differs from the key above only in case, so a map that folds case would come back one entry
  // short and with one of the two values lost.
  map.Set("level", PrefValue::OfInt(7));

  PrefMap back =
      LoadFromEncryptedBytes(SerializeAndEncrypt(map.Snapshot(), Keys()).value(), Keys()).value();

  ASSERT_EQ(back.size(), map.size());
  for (std::size_t i = 0; i < std::size(floats); ++i) {
    const PrefValue* value = back.Find("f" + std::to_string(i));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->ValueType, Type::Float);
    // Compares bit patterns because -0.0f == 0.0f holds, so a plain comparison would miss a lost
    // sign.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(value->FloatVal),
              std::bit_cast<std::uint32_t>(floats[i]))
        << floats[i];
  }
  for (std::size_t i = 0; i < std::size(strings); ++i) {
    EXPECT_EQ(back.Find("s" + std::to_string(i))->StrVal, strings[i]);
  }
  EXPECT_EQ(back.Find("min")->IntVal, std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(back.Find("Level")->IntVal, -5);
  EXPECT_EQ(back.Find("level")->IntVal, 7);
}

// NaN is unequal to itself, so it can't join the table of the round-trip test. Just being a NaN is
// checked here, not its exact bits.
TEST(PrefsFileImage, keeps_nan_a_float) {
  PrefMap map = Map({{"x", PrefValue::OfFloat(std::numeric_limits<float>::quiet_NaN())}});
  PrefMap back =
      LoadFromEncryptedBytes(SerializeAndEncrypt(map.Snapshot(), Keys()).value(), Keys()).value();
  EXPECT_TRUE(std::isnan(back.Find("x")->FloatVal));
}

TEST(PrefsValueText, writes_numbers_in_their_shortest_exact_form) {
  EXPECT_EQ(FormatFloat(0.1f), "0.1");
  EXPECT_EQ(FormatFloat(-0.0f), "-0");
  EXPECT_EQ(FormatFloat(100.0f), "100");
  EXPECT_EQ(FormatFloat(1e20f), "1e+20");
  EXPECT_EQ(FormatFloat(std::numeric_limits<float>::infinity()), "Infinity");
  EXPECT_EQ(ToSerializable(PrefValue::OfInt(-5)).v, "-5");
  // An absent string is written as empty text, so the file can't tell the two apart.
  EXPECT_EQ(ToSerializable(PrefValue::OfString(std::nullopt)).v, "");
}

TEST(PrefsPlaintext, escapes_strings_the_standard_json_way) {
  PrefMap map = Map({{"k\"1", PrefValue::OfString(std::string("a\\b\n\x01", 5))}});
  EXPECT_EQ(WritePlaintext(map.Snapshot()),
            R"({"entries":[{"k":"k\"1","t":"s","v":"a\\b\n\u0001"}]})");
}

TEST(PrefsPlaintext, reads_what_the_format_allows) {
  struct Case {
    const char* plaintext;
    std::size_t entries;
  };
  // Missing or null entries mean an empty map, unknown members are skipped, and a repeated key
  // counts once. An entry without type and value still counts as one.
  const Case cases[] = {
      {R"({})", 0},
      {R"(null)", 0},
      {R"({"entries":null})", 0},
      {R"({"other":[1,2]})", 0},
      {R"({"entries":[{"k":"a","t":"i","v":"1"},{"k":"a","t":"f","v":"2.5"}]})", 1},
      {R"({"entries":[{"k":"a","t":"x","v":"1"}],"extra":true})", 1},
      {R"({"entries":[{"k":"a"}]})", 1},
  };
  for (const Case& c : cases) {
    Result<PrefMap> map = ReadPlaintext(c.plaintext);
    ASSERT_TRUE(map.ok()) << c.plaintext << ": " << map.error().message;
    EXPECT_EQ(map.value().size(), c.entries) << c.plaintext;
  }
  // For a repeated key the last entry wins, with its type as well as its value: the int 1 gives
  // way to the float 2.5. An unknown type letter is read as a string.
  PrefMap later =
      ReadPlaintext(R"({"entries":[{"k":"a","t":"i","v":"1"},{"k":"a","t":"f","v":"2.5"}]})")
          .value();
  EXPECT_EQ(later.Find("a")->FloatVal, 2.5f);
  EXPECT_EQ(ReadPlaintext(R"({"entries":[{"k":"a","t":"x","v":"1"}]})").value().Find("a")->StrVal,
            "1");
}

TEST(PrefsFileImage, rejects_every_kind_of_damage_with_its_reason) {
  Bytes good = SerializeAndEncrypt({}, Keys()).value();
  Bytes flipped_magic = good;
  flipped_magic[0] ^= 0x20;
  Bytes flipped_tag = good;
  // Offset 10 lies inside the tag, which fills bytes 4 to 35.
  flipped_tag[10] ^= 1;
  Bytes flipped_cipher = good;
  flipped_cipher.back() ^= 0x80;
  const Iv128 iv{3};
  // Sixteen bytes of text encrypt to two blocks, the second holding just padding. Cutting that one
  // off leaves '!' (33) as the last decrypted byte, more than a 16-byte block can have as padding.
  Bytes one_block = AesEncrypt(Keys().master, iv, ToBytes("0123456789abcde!")).value();
  one_block.resize(16);  // the first block alone decrypts to text whose last byte is no padding

  struct Case {
    const char* name;
    Bytes image;
    const char* reason;
  };
  // Each image is meant to get past the checks before the one it names. The 17-byte ciphertext,
  // for example, makes a file of 70 bytes, long enough for the size check but no multiple of 16,
  // and 2147483648 is one more than the largest 32-bit int.
  const Case cases[] = {
      {"empty", {}, "too short"},
      {"68 bytes", Bytes(good.begin(), good.end() - 1), "too short"},
      {"wrong magic", flipped_magic, "wrong magic"},
      {"tag byte flipped", flipped_tag, "tag mismatch"},
      {"ciphertext byte flipped", flipped_cipher, "tag mismatch"},
      {"ciphertext cut to 17 bytes", Seal(1, Bytes(17, 0), iv), "whole number"},
      {"version 2", Seal(2, AesEncrypt(Keys().master, iv, ToBytes("{}")).value(), iv), "version"},
      {"bad padding", Seal(1, one_block, iv), "padding"},
      {"malformed JSON", SealPlaintext(R"({"entries":[)"), "JSON"},
      {"not an object", SealPlaintext(R"([1])"), "JSON object"},
      {"entries not an array", SealPlaintext(R"({"entries":{}})"), "array"},
      {"value not a string", SealPlaintext(R"({"entries":[{"k":"a","t":"i","v":1}]})"), "string"},
      {"unparsable int", SealPlaintext(R"({"entries":[{"k":"a","t":"i","v":"1x"}]})"), "integer"},
      {"int out of range", SealPlaintext(R"({"entries":[{"k":"a","t":"i","v":"2147483648"}]})"),
       "integer"},
      {"unparsable float", SealPlaintext(R"({"entries":[{"k":"a","t":"f","v":"0,5"}]})"), "float"},
      {"no value for an int", SealPlaintext(R"({"entries":[{"k":"a","t":"i"}]})"), "integer"},
  };
  for (const Case& c : cases) {
    Result<PrefMap> map = LoadFromEncryptedBytes(c.image, Keys());
    ASSERT_FALSE(map.ok()) << c.name;
    EXPECT_NE(map.error().message.find(c.reason), std::string::npos)
        << c.name << ": " << map.error().message;
  }
}

// The identifier goes into the key derivation, so a file from another application already fails at
// the tag and none of its contents are interpreted.
TEST(PrefsFileImage, cannot_be_read_under_another_application_identifier) {
  PrefsKeys other = DerivePrefsKeys("org.zelvaro.other", {}).value();
  Result<PrefMap> map = LoadFromEncryptedBytes(SerializeAndEncrypt({}, Keys()).value(), other);
  ASSERT_FALSE(map.ok());
  EXPECT_NE(map.error().message.find("tag mismatch"), std::string::npos);
}

// Writes the high half of each byte first, so that the text reads in the same order as the key
// bytes.
std::string Hex(const Key256& key) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t byte : key) {
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

// Files written by earlier builds must stay readable: the derivation must never change.
TEST(PrefsKeyDerivation, derives_the_fixed_keys_of_the_default_settings) {
  const PrefsKeys& keys = Keys();
  EXPECT_EQ(Hex(keys.master), "011bae7b7464e7f0899dce264702a0f23de40059187968e05897859a458769a0");
  EXPECT_EQ(Hex(keys.hmac), "67788a2b386a91ea4d8f3f697f77dc05e0a2162243b022481f95dc99814479b4");
  // Changes just the salt, to show that this setting really reaches the derivation and isn't
  // ignored in favour of a default.
  KeyDerivationSettings other_salt;
  other_salt.salt = "000000000000";
  EXPECT_NE(DerivePrefsKeys("org.zelvaro.tests", other_salt).value().master, keys.master);
}

}  // namespace
}  // namespace zelvaro

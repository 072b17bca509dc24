/*
 * Pins the byte format of network messages by comparing written bytes with literal ones, then
 * reading them back. Integers have a variable length, other numbers a fixed little-endian one, and
 * strings a length prefix. Malformed input has to put the reader into a failed state that lasts.
 * The last two tests apply the same writer and reader to whole messages.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "net/Protocol.h"
#include "net/Reader.h"
#include "net/Stream.h"
#include "net/Writer.h"

namespace zelvaro {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs the callback on a fresh Writer, so the result holds just the bytes that callback wrote.
Bytes Encode(auto write) {
  Writer writer;
  write(writer);
  return writer.Take();
}

TEST(WireFormat, signed_integers_use_zigzag_variable_length) {
  struct Case {
    std::int64_t value;
    Bytes bytes;
  };
  // Zigzag maps n to 2n, and a negative n to -2n - 1, so small magnitudes stay short. 63 becomes
  // 126 and fits seven bits; 64 becomes 128 and needs a second byte. 100 becomes 200: the low
  // seven bits 0x48 plus the continuation bit give 0xC8, then 0x01 follows.
  const std::vector<Case> cases = {
      {0, {0x00}},   {-1, {0x01}},       {1, {0x02}},         {-2, {0x03}},         {63, {0x7E}},
      {-64, {0x7F}}, {64, {0x80, 0x01}}, {100, {0xC8, 0x01}}, {-100, {0xC7, 0x01}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Encode([&](Writer& w) { w.WriteVarInt(c.value); }), c.bytes) << c.value;
    Reader reader(c.bytes);
    // Starts at a value that is not among the cases, so a read that succeeds without storing
    // anything is caught.
    std::int64_t read = 7;
    ASSERT_TRUE(reader.ReadVarInt(read)) << c.value;
    EXPECT_EQ(read, c.value);
    EXPECT_TRUE(reader.AtEnd());
  }
}

TEST(WireFormat, extreme_values_round_trip) {
  const auto bytes = Encode([](Writer& w) {
    w.WriteVarInt(std::numeric_limits<std::int64_t>::min());
    w.WriteVarInt(std::numeric_limits<std::int64_t>::max());
    w.WriteVarUint(std::numeric_limits<std::uint64_t>::max());
    w.WriteVarInt(std::numeric_limits<std::int32_t>::min());
  });
  Reader reader(bytes);
  std::int64_t low = 0, high = 0;
  std::uint64_t unsigned_high = 0;
  std::int32_t low32 = 0;
  // Values carry no tags on the wire, so the reads have to follow the order of the writes; &&
  // keeps that order and stops at the first failure.
  ASSERT_TRUE(reader.ReadVarInt(low) && reader.ReadVarInt(high) &&
              reader.ReadVarUint(unsigned_high) && reader.ReadVarInt(low32));
  EXPECT_EQ(low, std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(high, std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(unsigned_high, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(low32, std::numeric_limits<std::int32_t>::min());
}

TEST(WireFormat, fixed_encodings_are_little_endian_ieee) {
  // 1.0f is 0x3F800000 and goes out lowest byte first.
  EXPECT_EQ(Encode([](Writer& w) { w.WriteFloat(1.0f); }), (Bytes{0x00, 0x00, 0x80, 0x3F}));
  EXPECT_EQ(Encode([](Writer& w) { w.WriteDouble(-2.0); }), (Bytes{0, 0, 0, 0, 0, 0, 0x00, 0xC0}));
  EXPECT_EQ(Encode([](Writer& w) { w.WriteU16(0x1234); }), (Bytes{0x34, 0x12}));
  EXPECT_EQ(Encode([](Writer& w) { w.WriteBool(true); }), (Bytes{0x01}));
  // The prefix counts bytes, not characters: two letters of two bytes each give 4.
  EXPECT_EQ(Encode([](Writer& w) { w.WriteString("پا"); }), (Bytes{0x04, 0xD9, 0xBE, 0xD8, 0xA7}));
}

TEST(WireFormat, bad_bytes_fail_the_reader_and_every_later_read) {
  struct Case {
    const char* name;
    Bytes bytes;
    bool (*read)(Reader&);
  };
  const std::vector<Case> cases = {
      {"truncated varint",
       {0x80, 0x80},
       [](Reader& r) {
         std::uint64_t v;
         return r.ReadVarUint(v);
       }},
      {"eleven-byte varint", Bytes(10, 0x80),
       [](Reader& r) {
         // Ten groups of seven bits are enough for 64 bits. Here all ten have the continuation bit
         // set and so ask for an eleventh.
         std::uint64_t v;
         return r.ReadVarUint(v);
       }},
      {"varint past 64 bits",
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02},
       [](Reader& r) {
         // Nine groups fill 63 bits, which leaves one bit for the tenth byte. Its 0x02 would be
         // bit 64.
         std::uint64_t v;
         return r.ReadVarUint(v);
       }},
      {"unsigned past 32 bits",
       {0x80, 0x80, 0x80, 0x80, 0x10},
       [](Reader& r) {
         // 0x10 shifted left by 28 is 4294967296, one more than 32 unsigned bits hold.
         std::uint32_t v;
         return r.ReadVarUint(v);
       }},
      {"signed past 32 bits",
       {0x80, 0x80, 0x80, 0x80, 0x10},
       [](Reader& r) {
         // The same bytes undo zigzag to 2147483648, one above the largest signed 32-bit value.
         std::int32_t v;
         return r.ReadVarInt(v);
       }},
      {"bool 2",
       {0x02},
       [](Reader& r) {
         bool v;
         return r.ReadBool(v);
       }},
      {"short float",
       {0x00, 0x00, 0x80},
       [](Reader& r) {
         float v;
         return r.ReadFloat(v);
       }},
      {"string length past the end",
       {0x05, 'a', 'b'},
       [](Reader& r) {
         std::string v;
         return r.ReadString(v);
       }},
      {"string past the limit",
       {0x81, 0x40},
       [](Reader& r) {
         std::string v;
         return r.ReadString(v);
       }},
      {"string not UTF-8",
       {0x02, 0xC0, 0x80},
       [](Reader& r) {
         // 0xC0 0x80 is an overlong two-byte form of the zero character, which UTF-8 forbids.
         std::string v;
         return r.ReadString(v);
       }},
      {"surrogate in string",
       {0x03, 0xED, 0xA0, 0x80},
       [](Reader& r) {
         // These three bytes would encode U+D800, half of a UTF-16 pair and not a character by
         // itself.
         std::string v;
         return r.ReadString(v);
       }},
  };
  for (const auto& c : cases) {
    Reader reader(c.bytes);
    EXPECT_FALSE(c.read(reader)) << c.name;
    EXPECT_TRUE(reader.failed()) << c.name;
    EXPECT_STRNE(reader.error(), "") << c.name;
    std::uint8_t byte = 0;
    // A failure sticks: this read has to fail too, even if the bad value left bytes unread.
    // Callers can therefore read several fields and check once at the end.
    EXPECT_FALSE(reader.ReadU8(byte)) << c.name;
  }
}

TEST(WireFormat, one_serialize_writes_and_reads_a_message) {
  SpawnMessage sent;
  sent.netId = 300;
  sent.templateId = 0xDEADBEEF;
  sent.isOwner = true;
  // 1.5 and -90 are exact in binary, so the received floats can be compared with EXPECT_EQ.
  sent.x = 1.5f;
  sent.rotation = -90;
  Writer writer;
  WriteMessageBody(writer, sent);
  Reader reader(writer.bytes());
  SpawnMessage received;
  ASSERT_TRUE(ReadMessageBody(reader, received));
  EXPECT_EQ(received.netId, 300u);
  EXPECT_EQ(received.templateId, 0xDEADBEEFu);
  EXPECT_TRUE(received.isOwner);
  EXPECT_EQ(received.x, 1.5f);
  EXPECT_EQ(received.rotation, -90.0f);
}

TEST(WireFormat, a_message_with_trailing_bytes_is_malformed) {
  DestroyMessage message{.netId = 5};
  Writer writer;
  WriteMessageBody(writer, message);
  // One byte more than the message needs. The netId itself still decodes, so the failure has to
  // come from checking that the body was used up.
  writer.WriteU8(0);
  Reader reader(writer.bytes());
  EXPECT_FALSE(ReadMessageBody(reader, message));
}

}  // namespace
}  // namespace zelvaro

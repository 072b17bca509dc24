/*
 * Pins down the bytes EncodeRemoteCall writes, then feeds DecodeRemoteCall hand-built headers.
 * Decoding looks net ids up in a SpawnedObjects table that the fixture fills, so each expected
 * result depends on what was added and removed there. Three results are told apart: a target
 * found, a call ignored without an error, and a failure whose text stays in the reader.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/RemoteCallCodec.h"
#include "net/SpawnedObjects.h"
#include "tests/net/NetworkTestWorld.h"

namespace zelvaro::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(RemoteCallCodec, a_call_is_its_type_the_header_varints_and_the_arguments_as_given) {
  const Bytes arguments = {0x05, 0xFF};
  // The type is two bytes, low byte first. 300 is 2 * 128 + 44, so its varint is 0xAC (44 with the
  // continuation bit) followed by 0x02.
  EXPECT_EQ(EncodeRemoteCall(RemoteCallDirection::Command, 300, 1, 2, arguments),
            (Bytes{0x07, 0x00, 0xAC, 0x02, 0x01, 0x02, 0x05, 0xFF}));
  EXPECT_EQ(EncodeRemoteCall(RemoteCallDirection::Rpc, 1, 0, 130, {}),
            (Bytes{0x08, 0x00, 0x01, 0x00, 0x82, 0x01}));
}

// A server's table with two Counters (behaviours: Counter, NetworkTransform), of which the
// second was destroyed since.
class RemoteCallDecoding : public ::testing::Test {
 protected:
  // The table numbers objects from 1, so the live Counter has net id 1 and the removed one had 2.
  // Id 9 is never handed out.
  RemoteCallDecoding() : scope_(app_) {
    objects_.AddOnServer(*BuildCounter()->GetComponent<NetworkIdentity>(), nullptr);
    NetworkIdentity& gone = *BuildCounter()->GetComponent<NetworkIdentity>();
    objects_.AddOnServer(gone, nullptr);
    objects_.Remove(gone);
  }
  // Runs before the members are destroyed, so the objects still leave the table while the App and
  // its scope exist.
  ~RemoteCallDecoding() override {
    while (!objects_.empty()) objects_.Remove(*objects_.all().begin()->second);
  }

  App app_;
  App::Scope scope_;
  NetworkServer server_;
  SpawnedObjects objects_{server_};
};

TEST_F(RemoteCallDecoding, finds_the_function_or_fails_with_the_direction_s_words) {
  constexpr auto kCommand = RemoteCallDirection::Command;
  constexpr auto kRpc = RemoteCallDirection::Rpc;
  struct Case {
    RemoteCallDirection direction;
    Bytes header;         // net id, behaviour, function
    const char* failure;  // null: decoded
    bool found;
  };
  const std::vector<Case> cases = {
      {kCommand, {1, 0, 1}, nullptr, true},
      {kRpc, {1, 0, 1}, nullptr, true},
      {kCommand, {2, 0, 0}, nullptr, false},  // destroyed meanwhile
      {kRpc, {2, 0, 0}, nullptr, false},
      {kRpc, {9, 0, 0}, nullptr, false},  // not received yet
      {kCommand, {9, 0, 0}, "command for an unknown net id", false},
      {kCommand, {0, 0, 0}, "command for an unknown net id", false},
      {kCommand, {1, 2, 0}, "command for a behaviour the object does not have", false},
      {kRpc, {1, 2, 0}, "call for a behaviour the object does not have", false},
      {kCommand, {1, 0, 3}, "unknown command", false},
      {kRpc, {1, 0, 3}, "unknown call", false},
      {kCommand, {1, 1, 0}, "unknown command", false},  // NetworkTransform has none
      {kRpc, {1, 0x80}, "read past the end", false},
  };
  for (const Case& c : cases) {
    const std::string name = (c.direction == kCommand ? "command " : "call ") +
                             std::to_string(c.header[0]) + "/" + std::to_string(c.header[1]);
    // With {1, 0x80} the extra byte completes the behaviour's varint and nothing is left for the
    // function, so the error is about the missing bytes, not the behaviour.
    Bytes packet = c.header;
    packet.push_back(0x2A);  // the first argument byte
    Reader reader(packet);
    RemoteCallTarget target;
    const bool decoded = DecodeRemoteCall(c.direction, reader, objects_, target);
    EXPECT_EQ(decoded, c.failure == nullptr) << name;
    if (c.failure != nullptr) {
      EXPECT_STREQ(reader.error(), c.failure) << name;
      continue;
    }
    EXPECT_EQ(target.identity != nullptr, c.found) << name;
    if (c.found) {
      EXPECT_EQ(target.behaviour, target.identity->behaviours()[0]) << name;
      EXPECT_EQ(target.function, 1u) << name;
      EXPECT_EQ(reader.remaining(), 1u) << name << ": the reader is left at the arguments";
    } else {
      // The argument byte must be consumed too.
      EXPECT_EQ(reader.remaining(), 0u) << name << ": an ignored call is read through";
    }
  }
}

}  // namespace
}  // namespace zelvaro::testing

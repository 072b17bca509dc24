/*
 * Writes and reads the message body on its own, without a network, and checks which byte strings
 * are accepted.
 */
#include "match/AddPlayerMessage.h"

#include <vector>

#include <gtest/gtest.h>

#include "net/Stream.h"

namespace zelvaro {
namespace {

// Takes the bytes by value, so they outlive the reader working on them.
bool Read(std::vector<std::uint8_t> body, AddPlayerMessage& message) {
  Reader reader(body);
  return ReadMessageBody(reader, message);
}

TEST(AddPlayerMessage, the_body_is_one_byte_naming_a_side) {
  AddPlayerMessage sent;
  sent.preferredRole = Role::Player2;
  Writer writer;
  WriteMessageBody(writer, sent);
  EXPECT_EQ(std::vector<std::uint8_t>(writer.bytes().begin(), writer.bytes().end()),
            (std::vector<std::uint8_t>{1}));

  AddPlayerMessage received;
  EXPECT_TRUE(Read({1}, received));
  EXPECT_EQ(received.preferredRole, Role::Player2);
  EXPECT_TRUE(Read({0}, received));
  EXPECT_EQ(received.preferredRole, Role::Player1);
  // Only 0 and 1 name a side, and a missing or extra byte is refused too.
  EXPECT_FALSE(Read({2}, received));
  EXPECT_FALSE(Read({}, received));
  EXPECT_FALSE(Read({0, 0}, received));
}

}  // namespace
}  // namespace zelvaro

/*
 * Checks that a join token carries its claims under a signature. IssueJoinToken writes the claims
 * with a secret, and VerifyJoinToken returns them or an error with the reason. The match id and
 * the current time are arguments of the verification, so expiry needs no clock.
 */
#include "common/wire/JoinToken.h"

#include <gtest/gtest.h>

namespace zelvaro {
namespace {

constexpr std::string_view kSecret = "per-match secret";
// The match id and the name contain dots, and the name has non-ASCII letters. Since dots also
// separate a token's fields, the claims only come back equal if such values are encoded.
const JoinClaims kClaims{"m-1f.2", "سارا.k", "player2", 1'000'100};

TEST(JoinToken, a_token_verifies_to_its_claims_until_it_expires) {
  std::string token = IssueJoinToken(kClaims, kSecret);
  auto claims = VerifyJoinToken(token, kSecret, "m-1f.2", 1'000'000);
  ASSERT_TRUE(claims) << claims.error().message;
  EXPECT_EQ(claims.value(), kClaims);
  // The expiry moment itself is already too late; the last valid second is 1'000'099.
  EXPECT_FALSE(VerifyJoinToken(token, kSecret, "m-1f.2", 1'000'100));
}

TEST(JoinToken, tampered_foreign_or_malformed_tokens_are_refused_with_a_reason) {
  std::string token = IssueJoinToken(kClaims, kSecret);
  std::string otherSide = token;
  // The side stands in the token as plain text, so it can be replaced in place and only the
  // signature gives the change away.
  otherSide.replace(otherSide.find("player2"), 7, "player1");
  std::string flipped = token;
  flipped.back() = flipped.back() == '0' ? '1' : '0';
  struct Case {
    std::string token;
    std::string secret;
    std::string matchId;
    const char* reason;
  };
  const Case cases[] = {
      {otherSide, std::string(kSecret), "m-1f.2", "bad signature"},
      {flipped, std::string(kSecret), "m-1f.2", "bad signature"},
      {token, "another secret", "m-1f.2", "bad signature"},
      {token, std::string(kSecret), "m-2", "another match"},
      {"", std::string(kSecret), "m-1f.2", "malformed"},
      {"v1.a.b.c", std::string(kSecret), "m-1f.2", "malformed"},
      {"v2" + token.substr(2), std::string(kSecret), "m-1f.2", "malformed"},
      {std::string(5000, 'a'), std::string(kSecret), "m-1f.2", "too long"},
  };
  for (const Case& c : cases) {
    auto claims = VerifyJoinToken(c.token, c.secret, c.matchId, 1'000'000);
    ASSERT_FALSE(claims) << c.reason;
    EXPECT_NE(claims.error().message.find(c.reason), std::string::npos) << claims.error().message;
    // A refusal's message may reach a log, so it must not contain the secret.
    EXPECT_EQ(claims.error().message.find(kSecret), std::string::npos);
  }
}

TEST(JoinToken, a_well_signed_token_with_an_unknown_side_is_malformed) {
  JoinClaims referee = kClaims;
  referee.side = "referee";
  // The signature is genuine and the time is 0, long before the expiry, so only the unknown side
  // is left to cause the refusal.
  auto claims = VerifyJoinToken(IssueJoinToken(referee, kSecret), kSecret, "m-1f.2", 0);
  ASSERT_FALSE(claims);
  EXPECT_NE(claims.error().message.find("malformed"), std::string::npos);
}

}  // namespace
}  // namespace zelvaro

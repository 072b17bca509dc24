/*
 * Sends strings shaped like SQL through account, profile, matchmaking, friend and scene requests,
 * and checks that they are stored and compared as plain text. Each string serves as a name and a
 * password, and a victim account made beforehand shows at the end whether one of them reached
 * beyond its own field.
 */
#include "common/base/JsonRecord.h"
#include "common/base/UrlEncoding.h"
#include "common/wire/AccountRecords.h"
#include "common/wire/SocialRecords.h"
#include "tests/backend/Endpoints.h"
#include "tests/backend/TestBackend.h"

#include <gtest/gtest.h>

namespace zelvaro::backend::testing {
namespace {

// The last string is already percent-encoded. UrlEscape encodes its percent signs again, so one
// decoding gives the same text back, while a second would turn it into a quote and a semicolon.
const std::vector<std::string> kAttacks = {
    "' OR '1'='1",
    "x'; DROP TABLE accounts; --",
    "\"); DELETE FROM profiles; --",
    "a' UNION SELECT * FROM accounts",
    "%27%3B--",
};

class Injection : public BackendTest {};

TEST_P(Injection, hostile_strings_in_every_field_are_only_data) {
  std::string victim = backend().SignUp("victim", "victim-password");
  for (const std::string& attack : kAttacks) {
    Reply check = client().Get(kCheckUsername + UrlEscape(attack));
    // The name is not signed up yet, so an answer of true would mean that the text had changed the
    // lookup's condition.
    EXPECT_EQ(Parse(check)["exists"], false) << attack;
    std::string token = backend().SignUp(attack, attack);
    ASSERT_FALSE(token.empty()) << attack;
    Reply login = client().PostJson(kLogin, ToJsonText(wire::LoginPayload{attack, attack}));
    // The name must come back character for character, neither cut short nor escaped.
    EXPECT_EQ(Parse(login)["profile"]["username"], attack);
    Reply wrong = client().PostJson(kLogin, ToJsonText(wire::LoginPayload{"victim", attack}));
    EXPECT_EQ(Member(wrong, "error_code"), "wrong_password");
    EXPECT_EQ(Member(client().Get(kProfileView + UrlEscape(attack)), "status"), "success");
    // The answers to this call and the ones after it are not looked at; the checks after the loop
    // show whether the accounts survived them.
    client().PostForm("/mm/join", FormEncode({{"player_id", attack},
                                              {"idempotency_key", "k" + std::to_string(attack.size())},
                                              {"league", "1"}}));
    client().PostForm("/mm/wait", FormEncode({{"player_id", attack}, {"ticket", "x"}, {"league", "1"}}));
    client().PostJson("/zelvaro/friends/redeem_invite.php",
                      ToJsonText(wire::RedeemReq{attack, attack}), token);
    client().PostJson("/zelvaro/friends/remove_friend.php",
                      ToJsonText(wire::RemoveReq{attack, attack}), token);
    client().PostJson("/api_matching/api.php",
                      DumpJson({{"action", "scene_arrived"}, {"username", attack}, {"matchId", 1}}));
  }
  backend().clock.Advance(300'000);  // the wrong passwords above locked the victim's name
  Reply still = client().PostJson(kLogin, ToJsonText(wire::LoginPayload{"victim", "victim-password"}));
  EXPECT_EQ(Member(still, "status"), "success") << "the victim's account is untouched";
  EXPECT_EQ(Parse(client().Get(kCheckUsername + "victim"))["exists"], true);
  // The first string's own account must still be there after the strings that try to drop or empty
  // tables.
  EXPECT_EQ(Parse(client().Get(kCheckUsername + UrlEscape("' OR '1'='1")))["exists"], true);
}

ZELVARO_BOTH_STORAGES(Injection);

}  // namespace
}  // namespace zelvaro::backend::testing

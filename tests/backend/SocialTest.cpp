/*
 * Drives the friends and heartbeat endpoints over HTTP against a back-end running inside the test
 * process, with the storage as the test parameter. Tests sign players up to get their tokens, pass
 * an invite code from one player to the other, and read the outcome back through the friend lists.
 * Online state, invite expiry and duplicate devices depend on time, so tests move the back-end's
 * manual clock forward instead of sleeping.
 */
#include "common/base/JsonRecord.h"
#include "common/base/UrlEncoding.h"
#include "common/wire/Endpoints.h"
#include "common/wire/SocialRecords.h"
#include "tests/backend/Endpoints.h"
#include "tests/backend/TestBackend.h"

#include <gtest/gtest.h>

namespace zelvaro::backend::testing {
namespace {

class Social : public BackendTest {
 protected:
  // Returns just the parsed body; tests that check an HTTP status post through client()
  // themselves.
  Json Friends(const std::string& target, const Json& body, const std::string& token) {
    return Parse(client().PostJson("/zelvaro/friends/" + target, DumpJson(body), token));
  }
  // Returns the bare code, because redeeming takes the code and not the link: a link made of the
  // prefix and "ABC" gives "ABC".
  std::string Invite(const std::string& username, const std::string& token) {
    Json created = Friends("create_invite.php", {{"username", username}, {"device_id", "d1"}}, token);
    EXPECT_EQ(created["status"], "success");
    std::string link = created["invite_link"].get<std::string>();
    EXPECT_EQ(link.rfind(endpoints::kInviteLinkPrefix, 0), 0u) << link;
    return link.substr(std::string(endpoints::kInviteLinkPrefix).size());
  }
  Json Redeem(const std::string& username, const std::string& code, const std::string& token) {
    return Friends("redeem_invite.php", {{"username", username}, {"code", code}}, token);
  }
  // A heartbeat carries two credentials, the api_key in the form and the player's token. Either
  // can be spoiled alone: a wrong key gives 403, a missing token 401.
  Reply Heartbeat(const std::string& username, const std::string& device, const std::string& token,
                  const std::string& key = endpoints::kDefaultHeartbeatApiKey) {
    return client().PostForm(kHeartbeat, FormEncode({{"username", username}, {"device_id", device},
                                                     {"api_key", key}}), token);
  }
};

TEST_P(Social, an_invite_makes_two_friends_once_and_shows_who_is_online) {
  std::string ava = backend().SignUp("ava");
  std::string ben = backend().SignUp("ben");
  std::string code = Invite("ava", ava);
  Json redeemed = Redeem("ben", code, ben);
  EXPECT_EQ(redeemed["status"], "success");
  EXPECT_EQ(redeemed["friend_username"], "ava");
  // A code works once, and the player who redeemed it is no exception.
  EXPECT_EQ(Redeem("ben", code, ben)["error_code"], "invite_used");
  Heartbeat("ben", "phone-b", ben);
  auto list = FromJson<wire::FriendsListResp>(Friends("list_friends.php", {{"username", "ava"}}, ava));
  ASSERT_TRUE(list.ok());
  ASSERT_EQ(list.value().friends.size(), 1u);
  EXPECT_EQ(list.value().friends[0].username, "ben");
  EXPECT_EQ(list.value().friends[0].is_online, 1);
  // After 31 seconds without another heartbeat ben is shown as offline, but he stays in the list.
  backend().clock.Advance(31'000);
  EXPECT_EQ(Friends("list_friends.php", {{"username", "ava"}}, ava)["friends"][0]["is_online"], 0);
  EXPECT_EQ(Friends("list_friends.php", {{"username", "ben"}}, ben)["friends"][0]["username"], "ava");
}

TEST_P(Social, redeeming_reports_the_invite_error_codes) {
  std::string ava = backend().SignUp("ava");
  std::string ben = backend().SignUp("ben");
  std::string code = Invite("ava", ava);
  EXPECT_EQ(Redeem("ben", "NOSUCHCODE", ben)["error_code"], "invalid_code");
  // The refused attempt does not use the code up: the later try by ben reports invite_expired, not
  // invite_used.
  EXPECT_EQ(Redeem("ava", code, ava)["error_code"], "own_invite");
  // 72 hours are 259,200,000 ms, and an invite exactly that old already counts as expired.
  backend().clock.Advance(72LL * 3600 * 1000);
  EXPECT_EQ(Redeem("ben", code, ben)["error_code"], "invite_expired");
  EXPECT_EQ(Friends("list_friends.php", {{"username", "ben"}}, ben)["friends"], Json::array());
}

TEST_P(Social, removal_ends_the_friendship_for_both_and_needs_the_players_token) {
  std::string ava = backend().SignUp("ava");
  std::string ben = backend().SignUp("ben");
  Redeem("ben", Invite("ava", ava), ben);
  // Ben's token does not let him act as ava. The refusal must also leave the friendship in place,
  // since the next removal still reports true.
  EXPECT_EQ(client().PostJson("/zelvaro/friends/remove_friend.php",
                              R"({"username":"ava","friend_username":"ben"})", ben).status, 403);
  // The spaces around the name are deliberate: the server has to trim them to find ben.
  Json removed = Friends("remove_friend.php", {{"username", "ava"}, {"friend_username", " ben "}}, ava);
  EXPECT_EQ(removed["removed"], true);
  // Removing someone who is no longer a friend is not an error; it reports false.
  EXPECT_EQ(Friends("remove_friend.php", {{"username", "ava"}, {"friend_username", "ben"}}, ava)["removed"], false);
  EXPECT_EQ(Friends("list_friends.php", {{"username", "ben"}}, ben)["friends"], Json::array());
  EXPECT_EQ(client().PostJson("/zelvaro/friends/list_friends.php", R"({"username":"ava"})").status, 401);
}

TEST_P(Social, heartbeats_from_two_devices_within_thirty_seconds_are_a_duplicate) {
  std::string token = backend().SignUp("ava");
  EXPECT_EQ(Heartbeat("ava", "phone-a", token, "wrong key").status, 403);
  EXPECT_EQ(Heartbeat("ava", "phone-a", "").status, 401);
  EXPECT_EQ(Parse(Heartbeat("ava", "phone-a", token)),
            Json({{"status", "OK"}, {"duplicate", false}, {"activeCount", 1}, {"message", ""}}));
  Json both = Parse(Heartbeat("ava", "phone-b", token));
  EXPECT_EQ(both["duplicate"], true);
  EXPECT_EQ(both["activeCount"], 2);
  // Phone-a was last heard at 0 s and phone-b at 20 s. At 31 s phone-a has dropped out of the
  // thirty-second window, and phone-b's own earlier heartbeat does not count as a second device.
  backend().clock.Advance(20'000);
  Heartbeat("ava", "phone-b", token);
  backend().clock.Advance(11'000);
  EXPECT_EQ(Parse(Heartbeat("ava", "phone-b", token))["duplicate"], false);
}

ZELVARO_BOTH_STORAGES(Social);

}  // namespace
}  // namespace zelvaro::backend::testing

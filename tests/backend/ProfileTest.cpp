/*
 * Sends profile uploads, logins, cup uploads and leaderboard requests to a test server and checks
 * what is stored, refused and given back. A typical test signs a player up, uploads the sample
 * profile with that player's token, and logs in again to compare the answer, whose members are
 * split between a profile and a seasonal part. The season number is state in the database that the
 * server shares with the tests: it decides which ladder an upload enters and what a login answers,
 * so several tests change it between requests.
 */
#include "backend/store/Connection.h"
#include "backend/store/FlagStore.h"
#include "common/base/JsonRecord.h"
#include "common/wire/AccountRecords.h"
#include "common/wire/ProfileRecords.h"
#include "tests/backend/Endpoints.h"
#include "tests/backend/TestBackend.h"

#include <gtest/gtest.h>

namespace zelvaro::backend::testing {
namespace {

// The tests below rely on these values, for example coins 5230, league 3 and the four pack_type
// entries, so a change here must be carried into their expectations.
wire::ProfilePayload SampleProfile(const std::string& username) {
  wire::ProfilePayload p;
  p.username = username;
  p.level = 12;
  p.hp = 345;
  p.gems = 17;
  p.coins = 5230;
  p.wins = 40;
  p.goals = 120;
  p.goals_un = 95;
  p.champ_value = -15;
  p.season_offer = true;
  p.league = 3;
  p.wins_max = 9;
  p.number_crown = 95;
  p.league1_steps = {1, 2, 3, 4, 5, 6};
  p.league2_steps = {1, 2, 3, 4, 5, 6};
  p.league3_steps = {1, 2};
  p.has_lock_pele2 = true;
  p.lock_pele2 = 3;
  p.has_lock_pele3 = false;
  p.lock_pele3 = 0;
  // Fills the whole fixed-size array with 0, 1, 0, 1 and so on, so that an entry shifted by one
  // place would show.
  for (std::size_t g = 0; g < p.gift_league_states.size(); ++g) p.gift_league_states[g] = g % 2;
  p.gift_tiket_states[0] = 1;
  p.gift_free_states[9] = 1;
  p.pack_type = {"1", "3", "", "2"};
  p.chest_state = {"on", "", "", "wait"};
  p.last_server_time = {1700000000, 0, 1700000100, 42};
  p.last_timer_value = {120.5f, 0.0f, 3600.0f, 10000000.0f};
  p.selected_player = "gorlin";
  p.selected_team = "persepolis";
  p.unlocked_player_ids = {"tolvar", "gorlin"};
  p.player_levels = {{"tolvar", 3}, {"gorlin", 1}, {"nordel", 2}};
  p.player_hps = {{"tolvar", 12}, {"gorlin", 0}};
  p.client_time_utc = "2026-01-31T08:15:00.1234567Z";
  p.change_user = 1;
  return p;
}

class Profile : public BackendTest {
 protected:
  Reply Upload(const Json& document, const std::string& token) {
    return client().PostJson(kUpsertUser, DumpJson(document), token);
  }
  // Logs in with an empty password, so the token alone has to identify the player. The name must
  // be the account's current one.
  Json Restore(const std::string& username, const std::string& token) {
    return Parse(client().PostJson(kLogin, ToJsonText(wire::LoginPayload{username, ""}), token));
  }
  void SetSeason(int season) { SetSeasonFlag(std::to_string(season)); }
  // Takes text rather than a number so that a test can store a value that is no season at all. A
  // failed ASSERT leaves this helper but not the test that called it.
  void SetSeasonFlag(const std::string& value) {
    auto db = OpenConnection(database_->url());
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE(FlagStore(*db.value()).Set(flags::kSeasonNumber, value, 0).ok());
  }
};

// Uploads the sample and compares the login answer with the document that was sent. The two lists
// of names also fix which part of the answer each member belongs to.
TEST_P(Profile, an_upload_comes_back_through_login_member_by_member) {
  std::string token = backend().SignUp("parsa");
  wire::ProfilePayload sent = SampleProfile("parsa");
  Reply accepted = Upload(ToJson(sent), token);
  EXPECT_EQ(accepted.body, R"({"status":"success"})");
  Json answer = Restore("parsa", token);
  const Json& profile = answer["profile"];
  const Json& seasonal = answer["seasonal"];
  Json document = ToJson(sent);
  for (const char* name : {"username", "level", "hp", "gems", "coins", "wins", "goals", "goals_un",
                           "selected_player", "selected_team", "unlocked_player_ids",
                           "player_levels", "player_hps", "change_user"}) {
    EXPECT_EQ(profile[name], document[name]) << name;
  }
  for (const char* name : {"champ_value", "league", "wins_max", "number_crown", "league1_steps",
                           "league2_steps", "league3_steps", "lock_pele2", "lock_pele3",
                           "gift_league_states", "gift_tiket_states", "gift_free_states",
                           "pack_type", "chest_state", "last_server_time", "last_timer_value"}) {
    EXPECT_EQ(seasonal[name], document[name]) << name;
  }
  EXPECT_EQ(profile["gems"], 17) << "stored under the upload's name, read back under the same";
  // A JSON true does not equal the number 1, so these three members are left out of the loops
  // above and checked by themselves.
  EXPECT_EQ(seasonal["season_offer"], 1) << "yes/no members come back as integers";
  EXPECT_EQ(seasonal["has_lock_pele2"], 1);
  EXPECT_EQ(seasonal["has_lock_pele3"], 0);
}

// A login copies the answer parts stored with the upload; rows stored before those parts were
// kept are rebuilt from the document. Both must give the same bytes, also after a rename.
TEST_P(Profile, a_restore_from_stored_parts_answers_the_same_bytes_as_one_rebuilt_from_the_document) {
  std::string token = backend().SignUp("parsa");
  wire::ProfilePayload sent = SampleProfile("parsa");
  // Quotes, a backslash and non-ASCII letters exercise the string escaping, and fractions such as
  // 0.1 and 1e-7 the number formatting. These are places where copied and rebuilt text could
  // differ.
  sent.selected_team = "\"quoted\" \\ team \u0645\u062a\u0646";
  sent.last_timer_value = {0.1f, 1e-7f, 3600.25f, 99999.9f};
  ASSERT_EQ(Upload(ToJson(sent), token).status, 200);
  // The rename comes after the upload, so the parts were stored while the account was still called
  // parsa, yet both answers have to say parsa_2.
  ASSERT_EQ(client()
                .PostJson(kChangeUsername,
                          ToJsonText(wire::ChangeUsernamePayload{"parsa", "parsa_2"}), token)
                .status,
            200);
  const std::string login = ToJsonText(wire::LoginPayload{"parsa_2", ""});
  // This login has to come before the UPDATE below, which clears the stored parts and so forces
  // the second login to rebuild them.
  Reply spliced = client().PostJson(kLogin, login, token);
  auto db = OpenConnection(database_->url());
  ASSERT_TRUE(db.ok());
  ASSERT_TRUE(db.value()
                  ->Execute("UPDATE profiles SET answer_profile = NULL, answer_seasonal = NULL", {})
                  .ok());
  Reply rebuilt = client().PostJson(kLogin, login, token);
  // Equal bodies alone would prove little, since two identical error answers would match as well.
  EXPECT_EQ(spliced.status, 200);
  EXPECT_EQ(spliced.body, rebuilt.body);
  EXPECT_EQ(Parse(spliced)["profile"]["username"], "parsa_2") << "the account's current name";
  EXPECT_EQ(Parse(spliced)["profile"]["selected_team"], sent.selected_team);
}

TEST_P(Profile, refuses_documents_with_a_missing_mistyped_or_out_of_range_member) {
  std::string token = backend().SignUp("parsa");
  // A good upload goes first, so that the check at the end has a stored coins value of 5230 to
  // find unchanged.
  ASSERT_EQ(Upload(ToJson(SampleProfile("parsa")), token).status, 200);
  // Each row spoils one member. 4294967296 is 2^32, one more than 32 unsigned bits can hold.
  // season_offer must be a real true or false on upload, although a login answers it as 1. The
  // short arrays are refused for their length, as the sample's pack_type has four entries, not
  // three.
  struct Case {
    const char* member;
    Json value;
  } cases[] = {
      {"level", "12"},         {"level", 201},           {"level", 1.5},
      {"coins", -1},           {"coins", 4294967296LL},  {"season_offer", 1},
      {"league", 5},           {"league1_steps", Json::array({7})},
      {"gift_league_states", Json::array({0, 1})},       {"gift_tiket_states", Json::array()},
      {"pack_type", Json::array({"1", "2", "3"})},       {"last_timer_value", Json::array({1, 2, 3, "x"})},
      {"player_levels", Json::array({{{"key", "tolvar"}, {"value", 99}}})},
      {"player_hps", Json::array({{{"key", ""}, {"value", 1}}})},
      {"selected_team", std::string(65, 't')},           {"username", nullptr},
  };
  for (const Case& c : cases) {
    Json document = ToJson(SampleProfile("parsa"));
    document["coins"] = 1;  // a change that must not be stored
    // Comes after the coins change, so in the two coins rows the bad value replaces the 1 and is
    // what gets sent.
    document[c.member] = c.value;
    Reply refused = Upload(document, token);
    EXPECT_EQ(refused.status, 400) << c.member << " = " << c.value.dump();
  }
  Json without = ToJson(SampleProfile("parsa"));
  without.erase("payload_version");
  EXPECT_EQ(Upload(without, token).status, 400);
  // One check covers all the refusals above: had any of them been stored, coins would be 1, or
  // 5230 would be missing.
  EXPECT_EQ(Restore("parsa", token)["profile"]["coins"], 5230) << "nothing of a refusal is stored";
}

// A member the profile does not know is ignored, however it nests, up to 32 levels in all; a
// document nesting deeper is refused as such and stores nothing.
TEST_P(Profile, a_document_nesting_deeper_than_32_levels_is_refused_and_stores_nothing) {
  std::string token = backend().SignUp("parsa");
  ASSERT_EQ(Upload(ToJson(SampleProfile("parsa")), token).status, 200);
  // Wraps the number 0 in the given number of arrays: nested(2) is [[0]].
  auto nested = [](int levels) {
    Json value = 0;
    for (int i = 0; i < levels; ++i) value = Json::array({value});
    return value;
  };
  Json allowed = ToJson(SampleProfile("parsa"));
  allowed["coins"] = 6000;
  allowed["extra"] = nested(31);  // 32 with the document
  EXPECT_EQ(Upload(allowed, token).status, 200);
  Json deep = ToJson(SampleProfile("parsa"));
  deep["coins"] = 7000;
  // With the document's own level this makes 33, one too many. The coins values tell the uploads
  // apart: 6000 has to be stored, and 7000 must not replace it.
  deep["extra"] = nested(32);
  const Reply refused = Upload(deep, token);
  EXPECT_EQ(refused.status, 400);
  EXPECT_NE(refused.body.find("the body nests too deeply"), std::string::npos) << refused.body;
  EXPECT_EQ(Restore("parsa", token)["profile"]["coins"], 6000);
}

// No token gives 401, and a valid token of another player gives 403. The cup upload is held to the
// same rule as the full one.
TEST_P(Profile, uploads_need_the_token_of_the_player_they_name) {
  std::string parsa = backend().SignUp("parsa");
  std::string dara = backend().SignUp("dara");
  EXPECT_EQ(Upload(ToJson(SampleProfile("parsa")), "").status, 401);
  EXPECT_EQ(Upload(ToJson(SampleProfile("parsa")), dara).status, 403);
  EXPECT_EQ(client().PostJson(kUpsertChamp, R"({"username":"parsa","champ_value":5,)"
                                            R"("client_time_utc":"","payload_version":"champ-only-v1"})",
                              dara).status, 403);
  // The sample carries level 12, so a level of 1 shows that the refused uploads left the new
  // account as it was.
  EXPECT_EQ(Restore("parsa", parsa)["profile"]["level"], 1);
}

// Follows the ladder through a change of season. Player i uploads i * 10 cups, so p0 has 0 and p11
// has 110.
TEST_P(Profile, cup_uploads_feed_the_login_and_the_leaderboard_of_the_current_season) {
  std::vector<std::string> tokens;
  for (int i = 0; i < 12; ++i) {
    std::string name = "p" + std::to_string(i);
    tokens.push_back(backend().SignUp(name));
    Reply accepted = client().PostJson(
        kUpsertChamp, ToJsonText(wire::ChampPayload{name, i * 10, "2026-01-31T08:15:00.0000000Z"}),
        tokens.back());
    ASSERT_EQ(accepted.body, R"({"status":"success"})");
  }
  Json top = Parse(client().Get(kLeaderboard));
  ASSERT_TRUE(top.is_array());
  // Twelve players are ranked but ten are listed, highest first: p11 with 110 down to p2 with 20.
  // p1 and p0 fall off the end.
  ASSERT_EQ(top.size(), 10u);
  EXPECT_EQ(top[0], Json({{"username", "p11"}, {"champ_value", 110}}));
  EXPECT_EQ(top[9]["username"], "p2");
  EXPECT_EQ(Restore("p7", tokens[7])["seasonal"]["champ_value"], 70);
  // Nobody has uploaded in season 2 yet, so the list must be empty although the cups of season 1
  // were never removed by the test.
  SetSeason(2);
  EXPECT_EQ(Parse(client().Get(kLeaderboard)).size(), 0u);
  Json next = Restore("p7", tokens[7]);
  EXPECT_EQ(next["season_number"], 2);
  EXPECT_EQ(next["seasonal"]["champ_value"], 0) << "a new season starts from an empty ladder";
  // The same count sent again is stored again in the new season; sent twice, it stays once.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(client().PostJson(kUpsertChamp,
                                ToJsonText(wire::ChampPayload{"p7", 70, "2026-02-01T08:15:00.0000000Z"}),
                                tokens[7]).body,
              R"({"status":"success"})");
  }
  EXPECT_EQ(Parse(client().Get(kLeaderboard)), Json::parse(R"([{"username":"p7","champ_value":70}])"));
}

// Shows what a new season resets: league goes from 3 back to 1 and the league steps become empty,
// while coins and chests keep their uploaded values.
TEST_P(Profile, a_new_season_keeps_the_account_values_and_empties_the_ladder) {
  std::string token = backend().SignUp("parsa");
  ASSERT_EQ(Upload(ToJson(SampleProfile("parsa")), token).status, 200);
  SetSeason(9);
  Json answer = Restore("parsa", token);
  EXPECT_EQ(answer["profile"]["coins"], 5230);
  EXPECT_EQ(answer["seasonal"]["league"], 1);
  EXPECT_EQ(answer["seasonal"]["league2_steps"], Json::array());
  EXPECT_EQ(answer["seasonal"]["pack_type"], Json({"1", "3", "", "2"})) << "chests are not seasonal";
}

TEST_P(Profile, a_full_upload_is_ranked_in_the_season_current_when_it_arrives) {
  std::string token = backend().SignUp("parsa");
  wire::ProfilePayload profile = SampleProfile("parsa");
  profile.champ_value = 42;
  const Json parsa = {{"username", "parsa"}, {"champ_value", 42}};
  SetSeason(3);
  ASSERT_EQ(Upload(ToJson(profile), token).status, 200);
  EXPECT_EQ(Parse(client().Get(kLeaderboard)), Json::array({parsa}));
  // A flag that does not parse makes the default season current. Nothing was ranked there, so the
  // list is empty until the same profile is uploaded again, and that unchanged upload must still
  // be ranked.
  SetSeasonFlag("not a number");
  EXPECT_EQ(Parse(client().Get(kLeaderboard)), Json::array()) << "the default season is current";
  ASSERT_EQ(Upload(ToJson(profile), token).status, 200);
  EXPECT_EQ(Parse(client().Get(kLeaderboard)), Json::array({parsa}));
}

// A season set where this process does not see it (the admin tool's own process, another
// instance): written here without FlagStore.
TEST_P(Profile, a_season_set_by_another_process_is_current_within_a_second) {
  std::string token = backend().SignUp("parsa");
  SetSeason(4);
  // Makes the server read season 4 first, so that the change below meets a value it has already
  // used.
  ASSERT_EQ(Restore("parsa", token)["season_number"], 4);
  auto db = OpenConnection(database_->url());
  ASSERT_TRUE(db.ok());
  ASSERT_TRUE(db.value()
                  ->Execute("UPDATE service_flags SET value = '5' WHERE name = ?",
                            {std::string(flags::kSeasonNumber)})
                  .ok());
  // Moves the test's own clock by 1000 milliseconds, so the second passes without a real wait.
  backend().clock.Advance(1000);
  EXPECT_EQ(Restore("parsa", token)["season_number"], 5);
  ASSERT_EQ(Upload(ToJson(SampleProfile("parsa")), token).status, 200);
  EXPECT_EQ(Parse(client().Get(kLeaderboard)).size(), 1u) << "the upload is ranked in season 5";
}

// TEST_P bodies run only for an instantiated suite, so this line has to stay for any of the tests
// above to run.
ZELVARO_BOTH_STORAGES(Profile);

}  // namespace
}  // namespace zelvaro::backend::testing

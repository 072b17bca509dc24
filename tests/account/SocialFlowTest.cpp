// The account and social screens against a real back-end on loopback, pressed as a player presses
// them: sign-up, renaming, invites between two phones, both friends lists, removal, the
// leaderboard after cup uploads, and the faults a player can run into.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "account/FullProfileSenderV2.h"
#include "account/ProfileViewLoader.h"
#include "account/TopPlayersManager.h"
#include "account/UserAuthSender.h"
#include "account/UsernameChangeSender.h"
#include "account/friend_manager.h"
#include "account/manager_rank.h"
#include "common/base/Log.h"
#include "common/base/UrlEncoding.h"
#include "common/wire/Endpoints.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "platform/Clipboard.h"
#include "platform/DeepLink.h"
#include "tests/account/SocialPhone.h"
#include "tests/backend/TestBackend.h"
#include "tests/support/LoopbackServer.h"

namespace zelvaro {
namespace {

using backend::testing::Storage;
using backend::testing::TestBackend;
using backend::testing::TestDatabase;
using testing::SocialPhone;

// The text a shown widget shows, "<hidden>" when it is not shown.
std::string RowText(SocialPhone& phone, const std::string& name) {
  // Find looks in the current App, so the lookup runs inside the phone's scope. An object without
  // a Text gives the same marker, which makes a wrong name fail the comparison instead of
  // crashing.
  return phone.In([&] {
    GameObject* object = GameObject::Find(name);
    Text* text = object == nullptr ? nullptr : object->GetComponent<Text>();
    return text == nullptr ? std::string("<hidden>") : text->text;
  });
}

// Gives each test its own SQLite database and back-end, with the phones reaching it over HTTP.
// Phones are created inside the tests, so they are gone before the back-end and the database are.
class SocialFlow : public ::testing::Test {
 protected:
  SocialFlow() : database_(Storage::Sqlite), backend_(database_.url()) {}

  // Plain http passes the client's transport check because the host is loopback.
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(backend_.port()); }
  // A failed sign-up is recorded but the phone is still returned. It is held by pointer because
  // SocialPhone can be neither copied nor moved.
  std::unique_ptr<SocialPhone> Registered(const std::string& name) {
    auto phone = std::make_unique<SocialPhone>(name, Url());
    EXPECT_TRUE(phone->SignUp(name, "pass-" + name)) << name;
    return phone;
  }
  // The phone's heartbeat, which the friends list reports as presence.
  void Heartbeat(SocialPhone& phone) {
    // Name and token come from the phone's own store, so the phone must have signed up first. The
    // request itself goes through the back-end's test client, not through the phone.
    const std::string name = phone.In([] { return SecurePlayerPrefs::Get(saved_state::Username()); });
    const std::string token = phone.In([] { return SecurePlayerPrefs::Get(saved_state::SessionToken()); });
    auto reply = backend_.client().PostForm(
        endpoints::kSessionCheck,
        FormEncode({{"username", name}, {"device_id", "device-" + name}, {"api_key", endpoints::kDefaultHeartbeatApiKey}}),
        token);
    EXPECT_EQ(reply.status, 200) << reply.body;
  }
  // Creates an invite on the phone by pressing its invite button; the copied link.
  std::string InviteLinkOf(SocialPhone& phone) {
    // The invite button belongs to the friends panel, so the panel is opened first, and it is
    // still open when this returns.
    phone.In([&] { phone.panels.OpenFriends(); });
    phone.Press("send_friend");
    EXPECT_TRUE(phone.StepUntil([&] { return phone.friends().copy_friend_link; }));
    // One more frame lets the panel react to the flag before the copy button is looked for.
    phone.Step();
    EXPECT_TRUE(phone.Shown("copy_friend"));
    Result<std::string> copied = phone.In([&] { return AppClipboard(phone.app()).Text(); });
    return copied.ok() ? copied.value() : "";
  }
  // The link arrives as a deep link does (from the platform, or handed over by another start).
  void OpenLink(SocialPhone& phone, const std::string& link) {
    phone.In([&] { AppDeepLinks(phone.app()).Deliver(link); });
    // Frames run until no request is in flight, so the redemption has been answered when this
    // returns.
    phone.Settle();
  }
  void Reload(SocialPhone& phone) {
    phone.Press("friends_reload");
    // A fatal assertion in a helper leaves only the helper; the calling test goes on.
    ASSERT_TRUE(phone.StepUntil([&] { return !phone.Shown("friends_loading"); }));
  }

  // The back-end is built from the database's URL, so the database comes first and outlives it.
  TestDatabase database_;
  TestBackend backend_;
};

TEST_F(SocialFlow, two_players_become_friends_by_an_invite_link_and_a_removal_ends_it_for_both) {
  auto sara = Registered("sara_goal");
  auto reza = Registered("رضا_کله");
  // Only reza sends a heartbeat. That is why he is shown online in sara's list while she is shown
  // offline in his.
  Heartbeat(*reza);

  const std::string link = InviteLinkOf(*sara);
  ASSERT_TRUE(link.starts_with(endpoints::kInviteLinkPrefix)) << link;
  // The capture starts just before the link is opened, so the line checked below comes from this
  // redemption.
  LogCapture log;
  OpenLink(*reza, link);
  EXPECT_TRUE(log.Contains("[Friends] Friend added: sara_goal"));
  // A redeemed code is cleared; a refused one stays pending, as the next test shows.
  EXPECT_TRUE(reza->friends().pendingInviteCode.empty());
  // The link opened reza's friends panel, which lists the new friend.
  ASSERT_TRUE(reza->StepUntil([&] { return reza->Shown("friend_row_0"); }));
  EXPECT_EQ(RowText(*reza, "friend_row_0_name"), "sara_goal");
  EXPECT_EQ(RowText(*reza, "friend_row_0_presence"), "آفلاین");
  reza->Press("friends_close");

  // The friendship was made on the other phone, so sara's open list shows it only after a reload.
  Reload(*sara);
  EXPECT_EQ(RowText(*sara, "friend_row_0_name"), "رضا_کله");
  EXPECT_EQ(RowText(*sara, "friend_row_0_presence"), "آنلاین");
  EXPECT_FALSE(sara->Shown("friend_row_1"));
  reza->In([&] { reza->panels.OpenFriends(); });
  ASSERT_TRUE(reza->StepUntil([&] { return reza->Shown("friend_row_0"); }));
  EXPECT_EQ(RowText(*reza, "friend_row_0_name"), "sara_goal");
  EXPECT_EQ(RowText(*reza, "friend_row_0_presence"), "آفلاین");

  // A friend's row opens that friend's profile from the back-end.
  sara->Press("friend_row_0");
  // The row is pressed before its own button, both here and for the removal below.
  sara->Press("friend_row_0_profile");
  ASSERT_TRUE(sara->StepUntil([&] { return sara->Shown("prof"); }));
  EXPECT_EQ(RowText(*sara, "profile_username"), "رضا_کله");
  sara->Press("profile_close");

  sara->Press("friend_row_0");
  sara->Press("friend_row_0_remove");
  ASSERT_TRUE(sara->StepUntil([&] { return sara->Shown("friends_empty"); }));
  EXPECT_TRUE(sara->friends().friendsUsernames.empty());
  // The removal empties sara's list at once, while reza's phone learns of it by asking the
  // back-end again.
  Reload(*reza);
  EXPECT_TRUE(reza->Shown("friends_empty"));
  EXPECT_FALSE(reza->Shown("friend_row_0"));
}

TEST_F(SocialFlow, unusable_invites_show_their_notice_and_add_no_friend) {
  auto sara = Registered("sara_goal");
  auto reza = Registered("reza_head");
  auto nima = Registered("نیما_توپ");
  const std::string used = InviteLinkOf(*sara);
  OpenLink(*reza, used);
  // Makes sure the code was really spent; otherwise the case of a used code would test something
  // else.
  ASSERT_TRUE(reza->friends().pendingInviteCode.empty()) << "redeemed";
  const std::string own = InviteLinkOf(*nima);
  const std::string expiring = InviteLinkOf(*sara);
  // One hour past the lifetime, in milliseconds: a lifetime of 24 hours would give 25 * 3600 *
  // 1000 = 90,000,000. The product is computed in 64 bits because an int overflows from 597 hours
  // on. The used code and nima's own code are past their lifetime as well, so the codes expected
  // below show that those two reasons are reported ahead of expiry.
  backend_.clock.Advance(std::int64_t{backend_.settings.invite_hours + 1} * 3600 * 1000);

  struct Case {
    const char* what;
    std::string link;
    const char* notice;
    const char* code;  // the back-end's error code
  } cases[] = {
      {"a wrong code", std::string(endpoints::kInviteLinkPrefix) + "NOSUCHCODE", "mongazi", "invalid_code"},
      {"a code used before", used, "mongazi", "invite_used"},
      {"an expired code", expiring, "mongazi", "invite_expired"},
      {"one's own code", own, "own_invite", "own_invite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nima->In([&] { nima->panels.OpenFriends(); });
    // A new capture for each case, so an error line from an earlier case cannot satisfy this one.
    LogCapture log;
    OpenLink(*nima, c.link);
    // Settling stops as soon as the request is done; this frame gives the panel time to show the
    // notice.
    nima->Step();
    EXPECT_TRUE(nima->Shown(c.notice));
    EXPECT_TRUE(log.Contains(std::string("[Friends] Server error: ") + c.code));
    EXPECT_FALSE(nima->friends().pendingInviteCode.empty()) << "kept for the next try";
    // A single frame of four seconds, not four frames.
    nima->Step(4);  // the notice hides itself
    EXPECT_FALSE(nima->Shown(c.notice));
  }
  // Asks the back-end itself, so a friendship made despite the notice would show up here.
  Reload(*nima);
  EXPECT_TRUE(nima->Shown("friends_empty"));
}

TEST_F(SocialFlow, a_malformed_deep_link_changes_nothing) {
  auto reza = Registered("reza_head");
  LogCapture log;
  // In order: an empty code, a wrong parameter name, a web link with a well-formed code, a cut-off
  // percent escape, and a second equals sign.
  for (const char* link : {"zelvaro://invite?code=", "zelvaro://invite?kode=AB12", "https://example.com/?code=AB12",
                           "zelvaro://invite?code=A%2", "zelvaro://invite?code=a=b"}) {
    OpenLink(*reza, link);
    EXPECT_TRUE(reza->friends().pendingInviteCode.empty()) << link;
  }
  EXPECT_EQ(log.Count("Redeeming invite"), 0u);
  // Five links give five ignored lines and no redemption, so each one is dropped before a request
  // is made.
  EXPECT_EQ(log.Count("[Friends] deep link ignored: "), 5u);
}

TEST_F(SocialFlow, sign_up_refuses_bad_and_taken_names_before_the_account_is_made) {
  // The name is taken directly on the back-end, without a second phone.
  backend_.SignUp("taken_name");
  SocialPhone phone("guest", Url());
  // The first four names break a rule of form: too short, too long, a space, and Latin mixed with
  // Persian letters. The last is well formed and gets a notice of its own because someone else
  // holds it.
  struct Case {
    const char* name;
    const char* notice;
  } cases[] = {
      {"ab", "signup_problem"},
      {"abcdefghijklmnopqrstuvwxyz0123456", "signup_problem"},  // 33 letters
      {"sara goal", "signup_problem"},
      {"saraسارا", "signup_problem"},
      {"taken_name", "tekrari_user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(phone.SignUp(c.name, "secret"));
    EXPECT_TRUE(phone.Shown(c.notice));
    EXPECT_TRUE(phone.Shown("save_accant")) << "the panel stays open";
    // The flag stays 1, which marks the phone as still without an account; SignUp returns true
    // only once it is 0.
    phone.In([] { EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::FakeUsername()), 1); });
    // Typing adds to what the field holds, so without this the next name would be joined to the
    // refused one.
    phone.In([&] { phone.panels.signUp.username->SetText(""); });
    phone.Press("save_accant_close");
  }
  // Persian letters with an underscore are accepted, so the refusal above is about mixing scripts.
  EXPECT_TRUE(phone.SignUp("سارا_گلزن", "secret"));
  EXPECT_FALSE(phone.Shown("save_accant"));
  phone.In([] {
    EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::Username()), "سارا_گلزن");
    EXPECT_FALSE(SecurePlayerPrefs::Get(saved_state::SessionToken()).empty());
  });
  // With the account made, opening the same panel shows nulluser.
  phone.In([&] { phone.panels.OpenAccount(); });
  phone.Step();
  EXPECT_TRUE(phone.Shown("nulluser"));
}

TEST_F(SocialFlow, renaming_keeps_the_back_ends_name_and_the_second_change_costs_gems) {
  backend_.SignUp("taken_name");
  auto sara = Registered("sara_goal");
  // The field is emptied first because typing appends. The free change and the paid one have
  // separate fields and buttons, so both names are passed in.
  auto rename = [&](const char* field, const char* button, const std::string& name) {
    sara->In([&] { sara->panels.OpenRename(); });
    sara->In([&] { GameObject::Find(field)->GetComponent<InputField>()->SetText(""); });
    sara->Type(field, name);
    sara->Press(button);
    sara->Settle();
  };
  rename("change_user_input", "change_username_btn", "taken_name");
  EXPECT_TRUE(sara->Shown("tekrari_user2"));
  // The player's current name is refused like one held by somebody else.
  rename("change_user_input", "change_username_btn", "sara_goal");  // the current name
  EXPECT_TRUE(sara->Shown("tekrari_user2"));
  rename("change_user_input", "change_username_btn", "سارا_نو");
  EXPECT_FALSE(sara->Shown("change_username_obj"));
  sara->In([] {
    EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::Username()), "سارا_نو");
    // The two refused attempts were not counted: one accepted change gives 1.
    EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::ChangeUser()), 1);
  });

  // One gem short of the price of 100.
  sara->In([] { SecurePlayerPrefs::Set(saved_state::Gems(), 99); });
  LogCapture log;
  rename("change_user_input2", "change_username_btn_by_gem", "sara_third");
  // The capture began after the free rename, so a count of 0 covers the paid attempt alone.
  EXPECT_EQ(log.Count("[UsernameChangeSender] server response"), 0u) << "without the gems nothing is sent";
  sara->In([] { SecurePlayerPrefs::Set(saved_state::Gems(), 150); });
  rename("change_user_input2", "change_username_btn_by_gem", "sara_third");
  sara->In([] {
    EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::Username()), "sara_third");
    EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::ChangeUser()), 2);
    // 150 - 100 = 50, and the attempt with 99 gems cost nothing.
    EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::Gems()), 50);
  });
  // After two changes the panel shows user_not_change.
  sara->In([&] { sara->panels.OpenRename(); });
  sara->Step();
  EXPECT_TRUE(sara->Shown("user_not_change"));
}

TEST_F(SocialFlow, a_double_tap_sends_one_request) {
  SocialPhone phone("guest", Url());
  phone.In([&] { phone.panels.OpenAccount(); });
  // The number field stays empty, and the sign-up still goes through.
  phone.Type("username", "sara_goal");
  phone.Type("pass", "secret");
  LogCapture log;
  phone.Step();
  // ui::Press is called directly because SocialPhone::Press runs frames around each tap. Here both
  // taps land with no frame between them, before any reply can be handled.
  ASSERT_TRUE(ui::Press(phone.app(), "set_username_2").ok());
  ASSERT_TRUE(ui::Press(phone.app(), "set_username_2").ok());
  phone.Settle();
  // A sign-up takes two requests, the name check and then set_auth, and each must have gone out
  // once.
  EXPECT_EQ(log.Count("[UserAuthSender] check username response"), 1u);
  EXPECT_EQ(log.Count("[UserAuthSender] set_auth server response"), 1u);

  phone.In([&] { phone.panels.OpenFriends(); });
  // The requests started by opening the panel are finished first, so the next wait is about the
  // invite.
  phone.Settle();
  phone.Step();
  ASSERT_TRUE(ui::Press(phone.app(), "send_friend").ok());
  ASSERT_TRUE(ui::Press(phone.app(), "send_friend").ok());
  phone.Settle();
  EXPECT_EQ(log.Count("Invite Link: "), 1u);
  phone.Press("friends_close");

  phone.In([&] { phone.panels.OpenRename(); });
  phone.Type("change_user_input", "sara_new");
  phone.Step();
  ASSERT_TRUE(ui::Press(phone.app(), "change_username_btn").ok());
  ASSERT_TRUE(ui::Press(phone.app(), "change_username_btn").ok());
  phone.Settle();
  EXPECT_EQ(log.Count("[UsernameChangeSender] server response"), 1u);
  // A second accepted rename would have made this 2.
  phone.In([] { EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::ChangeUser()), 1); });
}

TEST_F(SocialFlow, the_leaderboard_orders_the_uploaded_cups_and_frames_the_own_row) {
  std::vector<std::unique_ptr<SocialPhone>> phones;
  // Listed out of rank order, so the order of sign-up cannot pass for the order of cups.
  const std::pair<const char*, int> players[] = {
      {"sara_goal", 40}, {"reza_head", 310}, {"نیما_توپ", 120}, {"kian77", 95}, {"مریم", 260}, {"parsa", 5}};
  for (const auto& [name, cups] : players) {
    phones.push_back(Registered(name));
    SocialPhone& phone = *phones.back();
    // The init capture copies cups because a structured binding cannot be captured by the default
    // capture before C++20.
    phone.In([&, cups = cups] {
      // Cups are stored per season, so the key is built from the season the sign-up left in the
      // store.
      SecurePlayerPrefs::Set(saved_state::ChampValue(SecurePlayerPrefs::Get(saved_state::SeasonNumber())), cups);
      auto* sender = GameObject::Create("ChampValueSender")->AddComponent<ChampValueSender>();
      sender->serverUrl = phone.settings().BackendUrl(endpoints::kProfileSend) + "?" + endpoints::kUpsertChampSelector;
    });
    // The sender's lastHash turning non-empty is taken as the sign that the upload is done;
    // reading the ranking earlier could miss this player.
    ASSERT_TRUE(phone.StepUntil([&] { return GameObject::Find("ChampValueSender")->GetComponent<ChampValueSender>()->lastHash != ""; }));
  }
  SocialPhone& sara = *phones.front();
  sara.In([&] { sara.panels.OpenLeaderboard(); });
  // One frame of 3501 seconds carries the refetch timer past its interval without running the
  // frames between.
  sara.Step(3501);  // the ranking is fetched again about once an hour
  ASSERT_TRUE(sara.StepUntil([&] { return sara.Shown("rank_row_6"); }));
  // By cups: 310, 260, 120, 95, 40, 5, which puts sara fifth.
  const char* order[] = {"reza_head", "مریم", "نیما_توپ", "kian77", "sara_goal", "parsa"};
  for (int r = 1; r <= 6; ++r) {
    EXPECT_EQ(RowText(sara, "rank_row_" + std::to_string(r) + "_name"), order[r - 1]) << r;
  }
  EXPECT_EQ(RowText(sara, "rank_row_1_score"), "310");
  EXPECT_FALSE(sara.Shown("rank_row_7"));
  EXPECT_FALSE(sara.Shown("rank_loading"));
  EXPECT_TRUE(sara.Shown("league_row_5"));
  // The short list ends at five, so the sixth player appears in the main list only.
  EXPECT_FALSE(sara.Shown("league_row_6"));
  sara.In([&] {
    const Color own = GameObject::Find("rank_row_5")->GetComponent<Image>()->color;
    EXPECT_TRUE(own == sara.panels.leaderboard.rank->fram_gold);
    // The neighbouring row is compared too, so a panel that painted every row gold would fail.
    EXPECT_FALSE(GameObject::Find("rank_row_4")->GetComponent<Image>()->color == own);
  });
  sara.Press("rank_row_1");
  ASSERT_TRUE(sara.StepUntil([&] { return sara.Shown("prof"); }));
  EXPECT_EQ(RowText(sara, "profile_username"), "reza_head");
}

// A back-end that does not answer: each panel says so in Persian and the others still work.
TEST(SocialOffline, panels_show_their_notice_when_the_back_end_is_unreachable) {
  // Nothing listens on this port, so connections fail without a back-end being started.
  SocialPhone phone("offline", "http://127.0.0.1:" + std::to_string(zelvaro::testing::LoopbackServer::UnusedPort()));
  phone.In([] {
    // Signing up is impossible here, so the store is filled by hand to look like a registered
    // phone.
    SecurePlayerPrefs::Set(saved_state::FakeUsername(), 0);
    SecurePlayerPrefs::Set(saved_state::Username(), "sara_goal");
  });
  phone.In([&] { phone.panels.OpenLeaderboard(); });
  ASSERT_TRUE(phone.StepUntil([&] { return phone.Shown("rank_net_error"); }));
  // The loading sign stays beside the notice, since no rows arrived to replace it.
  EXPECT_TRUE(phone.Shown("rank_loading"));
  phone.Press("leaderboard_close");

  phone.In([&] { phone.panels.OpenFriends(); });
  ASSERT_TRUE(phone.StepUntil([&] { return phone.Shown("friends_net_error"); }));
  EXPECT_TRUE(phone.Shown("friends_loading"));
  phone.Press("friends_close");

  // Another player's profile has to be fetched, unlike the own one opened at the end.
  phone.In([&] { phone.panels.profile->profile_you("reza_head"); });
  ASSERT_TRUE(phone.StepUntil([&] { return phone.Shown("profile_net_error"); }));
  EXPECT_TRUE(phone.Shown("profile_loading"));
  phone.Press("profile_close");

  phone.In([&] { phone.panels.OpenProfile(); });
  // One frame is enough because the name comes from the phone's store.
  phone.Step();
  EXPECT_TRUE(phone.Shown("prof")) << "the own profile needs no back-end";
  EXPECT_EQ(RowText(phone, "profile_username"), "sara_goal");
}

}  // namespace
}  // namespace zelvaro

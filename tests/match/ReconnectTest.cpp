// A phone whose network goes mid-match: the server holds its side for reconnect_seconds, a
// return with the same join token takes it back with the match as it is, a stranger cannot.
#include <ctime>

#include "MatchWorld.h"
#include "common/base/Log.h"
#include "common/wire/JoinToken.h"
#include "engine/physics/Rigidbody2D.h"
#include "match/ScreenText.h"

namespace zelvaro::testing {
namespace {

constexpr const char* kSecret = "reconnect per-match secret";

// The token expires 600 s from now on the wall clock. Gate reads the same clock, so the simulated
// seconds a test runs through do not bring the expiry nearer.
std::string Token(const std::string& match, const std::string& name, const std::string& side) {
  return IssueJoinToken({match, name, side, static_cast<std::int64_t>(std::time(nullptr)) + 600},
                        kSecret);
}

// Accepts tokens signed with kSecret for match m-7. A token for another match is refused even with
// the right signature.
JoinGate Gate() {
  return JoinGate(kSecret, "m-7", [] { return static_cast<std::int64_t>(std::time(nullptr)); });
}

// The match is long enough to go on through a blackout and the return from it. The tests place
// their waits around the 10 s for which a side is held.
MatchSceneSettings LongMatch() {
  MatchSceneSettings settings = MatchWorld::ShortMatch();
  settings.matchSeconds = 60;
  settings.reconnectSeconds = 10;
  return settings;
}

// Two phones in a running match, ready for one of them to be cut off. Members are initialised in
// the order they stand: the log capture comes before the world so that it sees the server's lines,
// and the server comes before the phones that join it.
struct Blackout {
  LogCapture log;
  MatchWorld world{LongMatch()};
  MatchNode& server = world.StartServer(Gate());
  MatchNode& one = world.StartPhone("sara", "player1", Token("m-7", "sara", "player1"));
  MatchNode& two = world.StartPhone("reza", "player2", Token("m-7", "reza", "player2"));

  Blackout() {
    EXPECT_TRUE(world.RunUntil([&] { return one.LocalAvatar() && two.LocalAvatar(); }, 5));
    world.Run(6);  // into the match
  }
  // Cuts the first phone off until the server has closed its connection.
  void CutOne() {
    // The cut link carries no goodbye, so the server finds out by the silence; its connections
    // then drop from two to one.
    world.Cut(one, true);
    EXPECT_TRUE(world.RunUntil(
        [&] { return server.manager->server().connections().size() == 1; }, 5));
  }
};

TEST(Reconnect, a_phone_back_within_the_window_takes_its_standing_avatar_and_the_match_back) {
  Blackout match;
  // The pointer is kept to tell the held avatar from a newly spawned one after the return.
  PlayerMovement* held = match.server.Avatar("player1");
  ASSERT_NE(held, nullptr);
  match.CutOne();
  EXPECT_TRUE(match.server.manager->IsHeld(Role::Player1));
  EXPECT_FALSE(match.log.Contains("[SERVER] Released role Player1"));
  EXPECT_EQ(match.server.Avatar("player1"), held);
  // A held avatar stands still instead of running on with the last command it got.
  EXPECT_FLOAT_EQ(held->body()->velocity().x, 0.0f);
  // The phone has noticed too.
  ASSERT_TRUE(match.world.RunUntil([&] { return match.one.manager->isReconnecting(); }, 2));

  match.world.Cut(match.one, false);  // the phone joins again by itself, with its token
  ASSERT_TRUE(match.world.RunUntil([&] { return match.one.LocalAvatar() != nullptr; }, 5));
  EXPECT_TRUE(match.log.Contains("[SERVER] Player1 taken back after a reconnect."));
  EXPECT_FALSE(match.server.manager->IsHeld(Role::Player1));
  EXPECT_EQ(match.server.Avatar("player1"), held);  // the same avatar, not a fresh one
  EXPECT_EQ(match.one.LocalAvatar()->netId(), held->netId());
  manager_online* truth = match.server.State();
  manager_online* shown = match.one.State();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->goal_player1.get(), truth->goal_player1.get());
  EXPECT_EQ(shown->goal_player2.get(), truth->goal_player2.get());
  // The clock keeps running on the server, so the phone's copy may trail it a little.
  EXPECT_NEAR(shown->timer.get(), truth->timer.get(), 1);

  // Its commands run on the avatar again.
  PlayerMovement* local = match.one.LocalAvatar();
  // The command is given on the phone but checked on the server's body, which proves that the new
  // connection has authority over the old avatar.
  match.one.In([&] { local->MoveLeftDown(); });
  match.world.Run(0.5);
  EXPECT_LT(held->body()->velocity().x, -1.0f);
}

TEST(Reconnect, past_the_window_the_side_is_released_and_the_avatar_goes) {
  Blackout match;
  match.CutOne();
  // The hold begins about when CutOne returns. After 9.5 s the 10 s window is still open; 0.6 s
  // more makes 10.1 s and closes it.
  match.world.Run(9.5);
  EXPECT_TRUE(match.server.manager->IsHeld(Role::Player1));
  match.world.Run(0.6);
  EXPECT_FALSE(match.server.manager->IsHeld(Role::Player1));
  EXPECT_TRUE(match.log.Contains("[SERVER] Released role Player1 on disconnect."));
  EXPECT_EQ(match.server.Avatar("player1"), nullptr);
  EXPECT_NE(match.server.Tagged("Ball"), nullptr);  // the other phone still plays
  EXPECT_FALSE(match.server.manager->sides().IsTaken(Role::Player1));
}

TEST(Reconnect, a_stranger_cannot_take_a_held_side_and_a_phone_that_leaves_frees_it_at_once) {
  Blackout match;
  match.CutOne();
  // The signature is right but the token names match m-8, so the gate refuses it and the held side
  // stays held.
  MatchNode& stranger =
      match.world.StartPhone("kian", "player1", Token("m-8", "kian", "player1"));
  match.world.Run(2);
  EXPECT_EQ(stranger.LocalAvatar(), nullptr);
  EXPECT_TRUE(match.server.manager->IsHeld(Role::Player1));
  EXPECT_TRUE(match.log.Contains("[SERVER] Join refused"));

  // The other phone quits on purpose: its side is not held.
  match.world.Stop(match.two);
  match.world.Run(1);
  // One second is far less than the 10 s hold, so the release must come from the deliberate leave
  // and not from a window running out.
  EXPECT_FALSE(match.server.manager->IsHeld(Role::Player2));
  EXPECT_TRUE(match.log.Contains("[SERVER] Released role Player2 on disconnect."));
}

// The search includes inactive objects because the notice may exist while it is hidden.
GameObject* Notice(MatchNode& phone) {
  return phone.In([] { return GameObject::FindIncludingInactive("reconnecting_notice"); });
}

// A missing notice and a hidden one both give an empty string, so a test sees only what a player
// would.
std::string NoticeText(MatchNode& phone) {
  GameObject* notice = Notice(phone);
  return notice && notice->activeSelf() ? notice->GetComponent<ScreenText>()->text : "";
}

TEST(Reconnect, a_phone_keeps_its_scene_shows_the_notice_and_comes_back_counting_each_goal_once) {
  Blackout match;
  // The goals arrive one at a time with a second between them, so the phone sees two separate
  // changes and its saved count reaches 2.
  for (int goals = 1; goals <= 2; ++goals) {
    match.server.In([&] { match.server.State()->goal_player1 = goals; });
    match.world.Run(1);
  }
  EXPECT_EQ(match.one.SavedInt(saved_state::GoalsScored()), 2);

  match.world.Cut(match.one, true);
  match.world.Run(3.5);  // the phone notices the silence
  EXPECT_TRUE(match.one.manager->isReconnecting());
  EXPECT_EQ(NoticeText(match.one), "در حال اتصال دوباره...");
  match.world.Run(1.5);  // a five-second blackout
  match.world.Cut(match.one, false);
  ASSERT_TRUE(match.world.RunUntil([&] { return !match.one.manager->isReconnecting(); }, 5));
  ASSERT_NE(match.one.LocalAvatar(), nullptr);
  EXPECT_EQ(NoticeText(match.one), "");
  // The whole score arrived again with the match state; nothing is counted twice.
  EXPECT_EQ(match.one.State()->goal_player1.get(), 2);
  EXPECT_EQ(match.one.SavedInt(saved_state::GoalsScored()), 2);

  // Counting goes on from the score that came back: 2 to 3 adds one goal. The phone that was never
  // cut off counts the same three as conceded.
  match.server.In([&] { match.server.State()->goal_player1 = 3; });
  match.world.Run(1);
  EXPECT_EQ(match.one.SavedInt(saved_state::GoalsScored()), 3);
  EXPECT_EQ(match.two.SavedInt(saved_state::GoalsConceded()), 3);

  // The limit is longer than the whole 60 s match, so the wait covers whatever is left of it.
  ASSERT_TRUE(match.world.RunUntil([&] { return match.one.State()->finish_game.get(); }, 70));
  EXPECT_TRUE(match.two.State()->finish_game.get());
  EXPECT_EQ(match.one.State()->goal_player1.get(), match.server.State()->goal_player1.get());
  EXPECT_EQ(match.two.State()->goal_player1.get(), match.server.State()->goal_player1.get());
}

TEST(Reconnect, a_phone_that_cannot_get_back_in_time_gives_up_once_with_a_notice) {
  Blackout match;
  int failures = 0;
  // Counts the calls, as the failure must be reported once and not on each later frame.
  match.one.manager->onReconnectFailed = [&] { ++failures; };
  match.world.Cut(match.one, true);
  match.world.Run(3.5);
  EXPECT_TRUE(match.one.manager->isReconnecting());
  // The phone was still trying 3.5 s after the cut; by 13.5 s its time is up and it has stopped
  // its client.
  match.world.Run(10);
  EXPECT_FALSE(match.one.manager->isReconnecting());
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(NoticeText(match.one), "اتصال به بازی برقرار نشد.");
  EXPECT_FALSE(match.one.manager->client().active());
  // Further time shows that giving up is final and is not reported again.
  match.world.Run(2);
  EXPECT_EQ(failures, 1);
}

}  // namespace
}  // namespace zelvaro::testing

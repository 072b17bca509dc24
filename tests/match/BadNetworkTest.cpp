// Whole matches over a mobile link at its worst (300 ms ± 50 ms each way, a fifth of all
// datagrams lost each way) on the in-memory network and the manual clock.
#include <algorithm>
#include <cstdio>

#include "MatchWorld.h"

namespace zelvaro::testing {
namespace {

const LinkConditions kWeakCell{.loss = 0.2, .latency = 0.25, .jitter = 0.1};

MatchSceneSettings FullMatch() {
  MatchSceneSettings settings;
  settings.matchSeconds = 100;
  settings.pregameSeconds = 15;
  return settings;
}

// Presses the controls like a restless player: runs to and fro, jumps and shoots.
void Press(MatchNode& phone, int frame) {
  PlayerMovement* avatar = phone.LocalAvatar();
  if (avatar == nullptr) return;
  phone.In([&] {
    const int phase = frame % 180;
    if (phase == 0) avatar->MoveLeftDown();
    if (phase == 90) avatar->MoveRightDown();
    if (frame % 75 == 0) avatar->JumpButton();
    if (frame % 40 == 0) avatar->shootButton();
  });
}

bool Connected(MatchNode& phone) {
  return phone.manager->client().isConnected();
}

struct MatchRun {
  int drops = 0;              // times a phone or the server lost a connection
  double longestGap = 0;      // seconds between two state updates seen by a phone
  bool finished = false;      // both phones saw the end
  int score1 = -1, score2 = -1;
};

MatchRun PlayWholeMatch(std::uint32_t seed) {
  MatchWorld world(FullMatch(), kWeakCell, seed);
  MatchNode& server = world.StartServer();
  MatchNode& one = world.StartPhone("sara", "player1");
  MatchNode& two = world.StartPhone("reza", "player2");
  MatchRun run;
  EXPECT_TRUE(world.RunUntil([&] { return one.LocalAvatar() && two.LocalAvatar(); }, 10));
  std::uint64_t seen[2] = {0, 0};
  double lastUpdate[2] = {world.now(), world.now()};
  bool wasUp[2] = {true, true};
  bool serverHadBoth = true;
  for (int frame = 0; frame < 130 * 60; ++frame) {
    Press(one, frame);
    Press(two, frame + 37);
    world.Frame();
    MatchNode* phones[2] = {&one, &two};
    for (int i = 0; i < 2; ++i) {
      const bool up = Connected(*phones[i]);
      if (wasUp[i] && !up) ++run.drops;
      wasUp[i] = up;
      NetworkConnection* link = phones[i]->manager->client().connection();
      const std::uint64_t packets = link ? link->stats().totalPacketsIn() : seen[i];
      if (packets != seen[i]) {
        run.longestGap = std::max(run.longestGap, world.now() - lastUpdate[i]);
        lastUpdate[i] = world.now();
        seen[i] = packets;
      }
    }
    const bool hasBoth = server.manager->server().connections().size() == 2;
    if (serverHadBoth && !hasBoth) ++run.drops;
    serverHadBoth = hasBoth;
    manager_online* shown1 = one.State();
    manager_online* shown2 = two.State();
    if (shown1 && shown2 && shown1->finish_game && shown2->finish_game) {
      run.finished = true;
      break;
    }
  }
  world.Run(1);
  manager_online* truth = server.State();
  EXPECT_NE(truth, nullptr);
  if (truth == nullptr) return run;
  run.score1 = truth->goal_player1;
  run.score2 = truth->goal_player2;
  for (MatchNode* phone : {&one, &two}) {
    manager_online* shown = phone->State();
    EXPECT_NE(shown, nullptr);
    if (shown == nullptr) continue;
    EXPECT_EQ(shown->goal_player1.get(), run.score1) << "seed " << seed;
    EXPECT_EQ(shown->goal_player2.get(), run.score2) << "seed " << seed;
  }
  return run;
}

TEST(BadNetwork, whole_matches_at_a_fifth_lost_each_way_and_300_ms_never_drop_a_connection) {
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    MatchRun run = PlayWholeMatch(seed);
    EXPECT_EQ(run.drops, 0) << "seed " << seed;
    EXPECT_TRUE(run.finished) << "seed " << seed;
    // Snapshots go out 30 times a second while anything moves, keep-alives every 0.25 s when
    // nothing does; a second of silence would mean a stalled link.
    EXPECT_LT(run.longestGap, 1.0) << "seed " << seed;
    std::printf("seed %u: score %d:%d, longest gap %.3f s\n", seed, run.score1, run.score2,
                run.longestGap);
  }
}

TEST(BadNetwork, a_phone_that_is_gone_is_noticed_within_three_seconds_on_both_ends) {
  MatchWorld world(FullMatch(), kWeakCell, 3);
  MatchNode& server = world.StartServer();
  MatchNode& one = world.StartPhone("sara", "player1");
  MatchNode& two = world.StartPhone("reza", "player2");
  ASSERT_TRUE(world.RunUntil([&] { return one.LocalAvatar() && two.LocalAvatar(); }, 10));
  world.Run(20);
  world.Cut(one, true);
  const double cut = world.now();
  ASSERT_TRUE(world.RunUntil(
      [&] { return server.manager->server().connections().size() == 1; }, 10));
  const double serverNoticed = world.now() - cut;
  ASSERT_TRUE(world.RunUntil([&] { return !Connected(one); }, 10));
  const double phoneNoticed = world.now() - cut;
  // Whatever was already on its way still arrives for the one-way delay.
  EXPECT_GE(serverNoticed, 3.0);
  EXPECT_LE(serverNoticed, 3.0 + 0.35 + 2 * MatchWorld::kFrame);
  EXPECT_LE(phoneNoticed, 3.0 + 0.35 + 2 * MatchWorld::kFrame);
  EXPECT_TRUE(Connected(two));
}

}  // namespace
}  // namespace zelvaro::testing

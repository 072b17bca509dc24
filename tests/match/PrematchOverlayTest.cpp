// The match screen's header and waiting panel on a phone of side 2: its own name, league and
// cups from its saved state, the opponent's from what the opponent's phone submitted to the
// server, and the waiting panel's countdown until the opponent is there.

#include <gtest/gtest.h>

#include "engine/find.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/rules/PrematchOverlay.h"
#include "match/screen/MatchView.h"
#include "tests/match/MatchWorld.h"

namespace zelvaro {
namespace {

using testing::MatchNode;
using testing::MatchWorld;

TEST(PrematchOverlayRules, the_countdown_is_minutes_and_seconds_and_leagues_stay_one_to_four) {
  struct Case {
    int seconds;
    const char* text;
  };
  // Negative seconds show as zero and the minutes wrap at the hour: 3700 s is 61 min 40 s, shown
  // as 01:40.
  for (Case c : {Case{75, "01:15"}, Case{125, "02:05"}, Case{0, "00:00"}, Case{-4, "00:00"},
                 Case{3700, "01:40"}}) {
    EXPECT_EQ(rules::FormatMMSS(c.seconds), c.text) << c.seconds;
  }
  for (auto [league, shown] : {std::pair{7, 4}, std::pair{0, 1}, std::pair{-2, 1}, std::pair{3, 3}}) {
    EXPECT_EQ(rules::ClampLeague(league), shown) << league;
  }
}

struct Header {
  std::string name;
  std::string cups;
  std::string emblem;
  bool badge;
};

// Looks the block up inside the phone's own In, since all nodes share one process. Nothing is
// checked for null, so the match view must have been built on that phone first.
Header Read(MatchNode& phone, const char* block) {
  return phone.In([&] {
    GameObject* root = GameObject::Find(block);
    return Header{find::name(root, "Username")->GetComponent<Text>()->text,
                  find::name(root, "Cups")->GetComponent<Text>()->text,
                  find::name(root, "LeagueEmblem")->GetComponent<Image>()->sprite.name,
                  find::name(root, "CupBadge")->activeSelf()};
  });
}

// An absent panel gives an empty string, which the tests take as the sign that the waiting panel
// is gone.
std::string Countdown(MatchNode& phone) {
  return phone.In([] {
    GameObject* panel = GameObject::Find("PregamePanel");
    return panel ? find::name(panel, "PregameCountdown")->GetComponent<Text>()->text : std::string();
  });
}

TEST(PrematchOverlay, shows_the_own_details_the_opponents_submitted_ones_and_the_wait) {
  MatchWorld world;
  world.StartServer();
  MatchNode& sara = world.StartPhone("sara", "player2");
  sara.In([&] {
    // League 3 without cups: the header must show the emblem of league 3 and hide the badge.
    SecurePlayerPrefs::Mark(saved_state::League(3, 3));
    SecurePlayerPrefs::Set(saved_state::ChampValue(3), 0);
    sara.app->Service<Screen>() = Screen{2220, 1080, 1};
    BuildMatchView(sara.app->scenes().active(), world.settings());
  });
  EXPECT_TRUE(world.RunUntil([&] { return Countdown(sara) == "00:04"; }, 3))
      << "the server's wait, counting down";
  // Nobody has joined the other side yet, so these are the defaults for an unknown opponent.
  Header opponent = Read(sara, "HeaderOpponent");
  EXPECT_EQ(opponent.name, "بازیکن ناشناس");
  EXPECT_EQ(opponent.emblem, "league_emblem_1");
  EXPECT_EQ(opponent.cups, "0");
  EXPECT_FALSE(opponent.badge);
  const Header own = Read(sara, "HeaderOwn");
  EXPECT_EQ(own.name, "sara");
  EXPECT_EQ(own.emblem, "league_emblem_3");
  EXPECT_FALSE(own.badge) << "cups show only in the top league";

  // Takes the side sara left free, so its details can reach her header only by way of the server.
  MatchNode& reza = world.StartPhone("reza", "player1");
  reza.In([] {
    // Stored before the world runs again, so that what this phone submits already carries league 4
    // and 37 cups.
    SecurePlayerPrefs::Mark(saved_state::League(4, 3));
    SecurePlayerPrefs::Set(saved_state::ChampValue(3), 37);
  });
  EXPECT_TRUE(world.RunUntil([&] { return Read(sara, "HeaderOpponent").name == "reza"; }, 3));
  // The wait above ends on the name alone; a little more time lets the cups, the emblem and the
  // panel's removal follow.
  world.Run(0.3);
  opponent = Read(sara, "HeaderOpponent");
  EXPECT_EQ(opponent.emblem, "league_emblem_4");
  EXPECT_EQ(opponent.cups, "37");
  EXPECT_TRUE(opponent.badge);
  EXPECT_EQ(Countdown(sara), "") << "the panel is gone once the opponent is there";
}

// No second phone is started, so only the end of the wait itself can take the panel away.
TEST(PrematchOverlay, the_waiting_panel_goes_when_the_wait_runs_out) {
  MatchWorld world;
  world.StartServer();
  MatchNode& sara = world.StartPhone("sara", "player1");
  sara.In([&] {
    sara.app->Service<Screen>() = Screen{2220, 1080, 1};
    BuildMatchView(sara.app->scenes().active(), world.settings());
  });
  EXPECT_TRUE(world.RunUntil([&] { return Countdown(sara) == "00:02"; }, 5));
  // With 00:02 on the panel less than 3.5 s of the wait is left, so this run goes past its end.
  world.Run(3.5);
  EXPECT_EQ(Countdown(sara), "");
}

}  // namespace
}  // namespace zelvaro

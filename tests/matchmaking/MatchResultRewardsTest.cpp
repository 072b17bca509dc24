/*
 * Exercises what a finished match does to a player's saved state and what the result panel shows
 * for it. FillResultPanel turns the final score into texts and flags and may grant a pack through
 * a callback; ApplyMatchResult then pays coins, moves the ladder or the cups and writes the
 * history. Both find the player's own side in the plain settings, so each test stores it first.
 * The panel is filled before the result is applied, while the stores still hold the standing from
 * before the match.
 */
#include "matchmaking/MatchResultRewards.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/App.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {
namespace {

using saved_state::ChampValue;
using saved_state::GoldenStep;
using saved_state::League;
using saved_state::LeagueStep;
using saved_state::WinsMax;

constexpr int kSeason = 5;

// A phone's stores in a fresh folder, current for the whole test.
class ResultTest : public ::testing::Test {
 protected:
  // The members depend on their order: the folder is named first, the App opens its stores there,
  // and the scope then makes that App current for the static store calls. The process id and test
  // name keep runs side by side out of each other's folders.
  ResultTest()
      : folder_(std::filesystem::temp_directory_path() /
                ("zelvaro-result-" + std::to_string(::getpid()) + "-" +
                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        app_(Settings(folder_)),
        scope_(app_) {
    // The ladder keys carry the season, so the stored season must equal kSeason or the code under
    // test would look at other keys.
    SecurePlayerPrefs::Set(saved_state::SeasonNumber(), kSeason);
  }
  // Runs while app_ is being initialised, so leftovers of an earlier run are gone before the App
  // reads the folder.
  static AppSettings Settings(const std::filesystem::path& folder) {
    std::filesystem::remove_all(folder);
    AppSettings settings;
    settings.dataDirectory = folder.string();
    return settings;
  }
  // League `league` reached at `step` (steps 1..step stored).
  static void StandAt(int league, int step) {
    // League 1 is where a player starts and gets no marker, so the loop begins at 2. League 4 has
    // no steps, as it counts cups.
    for (int l = 2; l <= league; ++l) SecurePlayerPrefs::Mark(League(l, kSeason));
    if (league < 4) {
      for (int s = 1; s <= step; ++s) SecurePlayerPrefs::Mark(LeagueStep(league, s, kSeason));
    }
  }
  // Returns the highest stored step, passing over gaps. With no step stored it gives 1, so a bare
  // league and one at step 1 look the same.
  static int TopStep(int league) {
    int top = 1;
    for (int s = 1; s <= 6; ++s) {
      if (SecurePlayerPrefs::Has(LeagueStep(league, s, kSeason))) top = s;
    }
    return top;
  }
  // In each pair Player1's value comes first: goals, names, teams, heads and the numbers shown as
  // cup_previw.
  static MatchFinalState Final(int goals1, int goals2) {
    return {goals1, goals2, "sara", "reza", "red", "blue", "tolvar", "benkor", 2, 3};
  }

  // Removed after the App is gone: its last save (on quit, possibly on a worker) writes there.
  struct Folder {
    std::filesystem::path path;
    Folder(std::filesystem::path p) : path(std::move(p)) {}
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    operator const std::filesystem::path&() const { return path; }
  } folder_;
  App app_;
  App::Scope scope_;
};

enum class Side { One, Two };
enum class End { Win, Draw, Loss };

// Every end of a match, from each side, in every league, with and without the golden ticket:
// the store afterwards, key by key.
TEST_F(ResultTest, each_result_pays_and_moves_the_ladder_by_its_league) {
  // Not every column counts in every league: cups are compared only in league 4, topStep and
  // winsMax only below it, and golden only in leagues 2 and 3.
  struct Want {
    int coins, wins, losses, cups, topStep, winsMax, golden;
    const char* cupText;  // "" when the panel keeps its own text
  };
  // The ticket adds 5 cups to a win or a loss in league 4: from 7, a win gives 12 or 17 and a loss
  // gives -3 or 2, so cups may fall below zero. In leagues 2 and 3 it cancels the step a loss
  // costs, keeping step 3 instead of 2. League 1 loses no step even without it.
  struct Case {
    int league;
    bool ticket;
    End end;
    Want want;
  };
  // Standing before each case: league 1-3 at step 3 with 4 counted wins and golden step 2;
  // league 4 with 7 cups.
  const Case cases[] = {
      {1, false, End::Win, {20, 1, 0, 0, 4, 4, 2, "+1"}},
      {1, false, End::Draw, {10, 0, 0, 0, 3, 4, 2, "0"}},
      {1, false, End::Loss, {10, 0, 1, 0, 3, 4, 2, "0"}},
      {2, false, End::Win, {20, 1, 0, 0, 4, 5, 2, "+1"}},
      {2, false, End::Loss, {10, 0, 1, 0, 2, 4, 2, "-1"}},
      {2, true, End::Loss, {10, 0, 1, 0, 3, 4, 2, "0"}},
      {3, false, End::Win, {20, 1, 0, 0, 4, 5, 4, "+1"}},
      {3, false, End::Draw, {10, 0, 0, 0, 3, 4, 2, "0"}},
      {3, false, End::Loss, {10, 0, 1, 0, 2, 4, 2, "-1"}},
      {3, true, End::Loss, {10, 0, 1, 0, 3, 4, 2, "0"}},
      {4, false, End::Win, {20, 1, 0, 12, 1, 4, 2, "+5"}},
      {4, true, End::Win, {20, 1, 0, 17, 1, 4, 2, "+10"}},
      {4, false, End::Loss, {10, 0, 1, -3, 1, 4, 2, "-10"}},
      {4, true, End::Loss, {10, 0, 1, 2, 1, 4, 2, "-5"}},
      {4, false, End::Draw, {10, 0, 0, 7, 1, 4, 2, "0"}},
  };
  for (Side side : {Side::One, Side::Two}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "side " << (side == Side::One ? 1 : 2) << " league "
                                        << c.league << " ticket " << c.ticket << " end "
                                        << static_cast<int>(c.end));
      // Wipes what the previous case left. The season set by the constructor goes with it and has
      // to be stored again.
      SecurePlayerPrefs::DeleteAll();
      SecurePlayerPrefs::Set(saved_state::SeasonNumber(), kSeason);
      PlayerPrefs::Set(plain_settings::ChoisePlOnline(), side == Side::One ? "player1" : "player2");
      StandAt(c.league, 3);
      SecurePlayerPrefs::Set(WinsMax(kSeason), 4);
      if (c.league == 2 || c.league == 3) SecurePlayerPrefs::Set(GoldenStep(c.league, kSeason), 2);
      SecurePlayerPrefs::Set(ChampValue(kSeason), 7);
      // This mark is the golden ticket of the season.
      if (c.ticket) SecurePlayerPrefs::Mark(saved_state::SeasonOffer(kSeason));
      // Set so that the last check of the case can show that applying the result clears it.
      SecurePlayerPrefs::Mark(saved_state::InGameOnline());
      // Fills all four slots, so even a win shows no pack although the callback offers one.
      for (int slot = 1; slot <= 4; ++slot) SecurePlayerPrefs::Set(saved_state::Pack(slot), "chest1star");
      // Gives 3:1 for a win, 1:1 for a draw and 1:3 for a loss, always as seen by the player.
      const int mine = c.end == End::Win ? 3 : 1;
      const int theirs = c.end == End::Loss ? 3 : 1;
      // Final takes Player1's goals first, so they are swapped when the player is on side two.
      const MatchFinalState final = side == Side::One ? Final(mine, theirs) : Final(theirs, mine);

      ResultPanelView panel = FillResultPanel(final, 4, [] { return std::optional<int>(2); });
      EXPECT_EQ(panel.goal_player1, std::to_string(mine));
      EXPECT_EQ(panel.goal_player2, std::to_string(theirs));
      EXPECT_EQ(panel.username_player1, side == Side::One ? "sara" : "reza");
      EXPECT_EQ(panel.cup_previw, side == Side::One ? 2 : 3);
      EXPECT_EQ(panel.coin_win, std::to_string(c.want.coins));
      EXPECT_EQ(panel.add_cups.value_or(""), c.want.cupText);
      EXPECT_EQ(panel.add_cupsAreCups, c.league == 4) << "league 4 counts cups, the others steps";
      EXPECT_EQ(panel.victory, c.end == End::Win);
      EXPECT_EQ(panel.mosavi, c.end == End::Draw);
      EXPECT_EQ(panel.loss, c.end == End::Loss);
      EXPECT_FALSE(panel.parent_chest);  // all four slots hold packs

      ApplyMatchResult(final);
      EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::Coins()), c.want.coins);
      EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::Wins()), c.want.wins);
      EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::Losses()), c.want.losses);
      // Outside league 4 the 7 cups stored above must stay untouched.
      EXPECT_EQ(SecurePlayerPrefs::Get(ChampValue(kSeason)), c.league == 4 ? c.want.cups : 7);
      if (c.league < 4) {
        EXPECT_EQ(TopStep(c.league), c.want.topStep);
        EXPECT_EQ(SecurePlayerPrefs::Get(WinsMax(kSeason)), c.want.winsMax);
        if (c.league > 1) {
          EXPECT_EQ(SecurePlayerPrefs::Get(GoldenStep(c.league, kSeason)), c.want.golden);
        }
      }
      // Position 1 of the history is the newest match, kept from the player's view whichever side
      // was played.
      EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::GoalMe(1)), mine);
      EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::GoalOpponent(1)), theirs);
      EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::UsernameOpponent(1)), side == Side::One ? "reza" : "sara");
      EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::SelectedHeadMe(1)), side == Side::One ? "tolvar" : "benkor");
      EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::SelectedTeamOpponent(1)), side == Side::One ? "blue" : "red");
      EXPECT_FALSE(SecurePlayerPrefs::Has(saved_state::InGameOnline()));
    }
  }
}

TEST_F(ResultTest, a_win_with_a_free_slot_grants_a_pack_and_the_golden_step_keeps_its_text) {
  PlayerPrefs::Set(plain_settings::ChoisePlOnline(), "player2");
  StandAt(3, 4);
  // The golden step equals the step the player stands at, so a loss must not take it away: the
  // panel leaves its cup text unset and the step stays 4.
  SecurePlayerPrefs::Set(GoldenStep(3, kSeason), 4);
  int granted = 0;
  // The player is player2, so 1:2 is a win here and 2:1 below is a loss.
  ResultPanelView win = FillResultPanel(Final(1, 2), 4, [&] {
    ++granted;
    return std::optional<int>(3);
  });
  EXPECT_TRUE(win.parent_chest);
  EXPECT_EQ(win.chest, 3);
  EXPECT_EQ(granted, 1);
  EXPECT_EQ(win.sound, "Match_Won");
  // The win was only shown and never applied, so this loss starts from the same step 4.
  ResultPanelView loss = FillResultPanel(Final(2, 1), 4, [] { return std::optional<int>(); });
  EXPECT_FALSE(loss.add_cups.has_value());
  EXPECT_TRUE(loss.ownHeadCries);
  ApplyMatchResult(Final(2, 1));
  EXPECT_EQ(TopStep(3), 4);
}

TEST_F(ResultTest, the_history_keeps_the_five_newest_and_skips_empty_sources) {
  PlayerPrefs::Set(plain_settings::ChoisePlOnline(), "player1");
  for (int match = 1; match <= 7; ++match) {
    ApplyMatchResult({match, 0, "me", "rival" + std::to_string(match), "", "", "", "", 1, 1});
  }
  // Of seven matches the last five remain, newest first: position 1 holds rival7 with 7 goals,
  // position 5 rival3 with 3.
  for (int h = 1; h <= 5; ++h) {
    EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::UsernameOpponent(h)), "rival" + std::to_string(8 - h));
    EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::GoalMe(h)), 8 - h);
  }
  // An entry whose older source holds 0 goals keeps what it had: after a 0-goal match and one
  // more, positions 2 and 3 both hold the goals of the match before the 0-goal one.
  ApplyMatchResult({0, 0, "me", "r8", "", "", "", "", 1, 1});
  // Positions 1 and 2 held 7 and 6 goals, then 0 and 7 after r8. Now the 7 moves on to position 3,
  // the 0 is skipped so position 2 keeps its 7, and the new 4 goes to position 1.
  ApplyMatchResult({4, 0, "me", "r9", "", "", "", "", 1, 1});
  EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::GoalMe(1)), 4);
  EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::GoalMe(2)), 7);
  EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::GoalMe(3)), 7);
  // Fields move one by one: the name r8 is not empty, so it reaches position 2 although its 0
  // goals did not.
  EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::UsernameOpponent(2)), "r8");
}

}  // namespace
}  // namespace zelvaro

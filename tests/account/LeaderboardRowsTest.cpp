// The ranking screen's rows from a ranking the source holds, without a back-end.

#include <gtest/gtest.h>

#include <string>

#include "account/LeaderboardPanel.h"
#include "account/TopPlayersManager.h"
#include "account/manager_rank.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/SceneSet.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "presentation/ScreenKit.h"

namespace zelvaro {
namespace {

// Builds the real panel but leaves its source disabled, so a test writes topPlayers itself and
// steps frames until the rows follow. The player of this phone is p7 unless a test stores another
// name.
class LeaderboardRows : public ::testing::Test {
 protected:
  LeaderboardRows() : scope_(app_) {
    GameObject& canvas = ScreenKit::BuildCanvas(app_.scenes().active());
    links_ = BuildLeaderboardPanel(canvas, ScreenKit(app_), nullptr);
    links_.source->SetEnabled(false);  // the ranking comes from the test
    links_.leaderboard->SetActive(true);
    SecurePlayerPrefs::Set(saved_state::Username(), "p7");
  }
  // Scores are 1000 - i, so the list is already in descending order: p1 has 999 and p10 has 990.
  // Forty frames of 1/60 s make about 0.67 s.
  void Rank(int players) {
    links_.source->topPlayers.clear();
    for (int i = 1; i <= players; ++i) links_.source->topPlayers.push_back({"p" + std::to_string(i), 1000 - i});
    for (int frame = 0; frame < 40; ++frame) app_.Step(1.0f / 60);  // past the half-second check
  }
  bool Shown(const std::string& name) { return GameObject::Find(name) != nullptr; }
  // Counts over the whole range instead of stopping at the first gap. A hidden row counts as
  // absent because Find returns null for it.
  int ShownRows(const char* prefix, int rows) {
    int shown = 0;
    for (int r = 1; r <= rows; ++r) shown += Shown(prefix + std::to_string(r)) ? 1 : 0;
    return shown;
  }
  // Call this for a shown row only, since the result of Find is used without a null check.
  bool Gold(const std::string& row) {
    return GameObject::Find(row)->GetComponent<Image>()->color == links_.rank->fram_gold;
  }

  // The scope refers to the App, so it is declared after it and destroyed before it.
  App app_;
  App::Scope scope_;
  LeaderboardPanelLinks links_;
};

TEST_F(LeaderboardRows, rows_show_from_five_players_on_ten_and_five_at_most) {
  const struct {
    int players, mainRows, shortRows;
    // Five players is the threshold: with four, both lists stay empty and keep their loading sign.
    // Twelve players are cut to ten rows in the main list and five in the short one. The cases run
    // on one panel, so each ranking replaces the last.
    bool loading;
  } cases[] = {{0, 0, 0, true}, {4, 0, 0, true}, {5, 5, 5, false}, {7, 7, 5, false}, {12, 10, 5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.players);
    Rank(c.players);
    EXPECT_EQ(ShownRows("rank_row_", 10), c.mainRows);
    EXPECT_EQ(ShownRows("league_row_", 5), c.shortRows);
    EXPECT_EQ(Shown("rank_loading"), c.loading);
    EXPECT_EQ(Shown("rank_loading2"), c.loading);
  }
  // The twelve-player ranking of the last case is still shown here.
  EXPECT_EQ(GameObject::Find("rank_row_1_name")->GetComponent<Text>()->text, "p1");
  EXPECT_EQ(GameObject::Find("rank_row_10_score")->GetComponent<Text>()->text, "990");
}

TEST_F(LeaderboardRows, the_own_row_is_gold_in_each_list_that_shows_it_and_follows_a_new_ranking) {
  Rank(12);
  EXPECT_TRUE(Gold("rank_row_7"));
  EXPECT_FALSE(Gold("rank_row_6"));
  // p7 is seventh, beyond the five rows of the short list, so nothing is framed there.
  for (int r = 1; r <= 5; ++r) EXPECT_FALSE(Gold("league_row_" + std::to_string(r)));
  SecurePlayerPrefs::Set(saved_state::Username(), "p3");
  // p1 goes from 999 to 1000 and keeps its place, so the order is untouched while the rows are
  // rebuilt and the new own name is picked up.
  links_.source->topPlayers[0].champ_value += 1;  // any change of a score is a new ranking
  for (int frame = 0; frame < 40; ++frame) app_.Step(1.0f / 60);
  EXPECT_TRUE(Gold("rank_row_3"));
  EXPECT_TRUE(Gold("league_row_3"));
  EXPECT_FALSE(Gold("rank_row_7")) << "a row that shows another player loses the frame";
}

TEST_F(LeaderboardRows, an_unchanged_ranking_is_not_rebuilt) {
  Rank(6);
  Text* name = GameObject::Find("rank_row_2_name")->GetComponent<Text>();
  // The text is a marker: a rebuild would overwrite it with p2.
  name->text = "scribbled";
  for (int frame = 0; frame < 40; ++frame) app_.Step(1.0f / 60);
  EXPECT_EQ(name->text, "scribbled") << "same names and scores at every position";
  // Index 5 is the sixth player. Row 2 getting its name back shows that one changed entry rewrites
  // the other rows as well.
  links_.source->topPlayers[5].username = "p99";
  for (int frame = 0; frame < 40; ++frame) app_.Step(1.0f / 60);
  EXPECT_EQ(name->text, "p2");
}

}  // namespace
}  // namespace zelvaro

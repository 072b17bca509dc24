/*
 * Writes one fixed player into the saved-state store: account values first, then league progress,
 * packs and cards, and recent matches. The helpers share no variables and meet only in
 * SecurePlayerPrefs, under keys built by saved_state. The season handed to the ladder helper is
 * the one stored as the current season, and a single save at the end covers every step.
 */
#include "scenes/ProgressionSampleProfile.h"

#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {

namespace {

struct SampleMatch {
  const char* opponent;
  int mine, theirs;
  const char* myHead;
  const char* theirHead;
};

// Every key written here includes the season s, so s has to equal the value stored under
// SeasonNumber() for this progress to belong to the current season.
void WriteLadder(int s) {
  using namespace saved_state;
  SecurePlayerPrefs::Mark(League(1, s));
  SecurePlayerPrefs::Mark(League(2, s));
  for (int step = 1; step <= 6; ++step) SecurePlayerPrefs::Mark(LeagueStep(1, step, s));
  for (int step = 1; step <= 4; ++step) SecurePlayerPrefs::Mark(LeagueStep(2, step, s));
  SecurePlayerPrefs::Set(WinsMax(s), 4);
  SecurePlayerPrefs::Set(GoldenStep(2, s), 3);
  // Gifts 1 to 6 get 1 and gifts 7 to 10 an explicit 0, so flags left by an earlier run are reset
  // too.
  for (int gift = 1; gift <= 10; ++gift) SecurePlayerPrefs::Set(GiftLeague(gift, s), gift <= 6 ? 1 : 0);
  SecurePlayerPrefs::Set(NumberCrown(s), 37);
  SecurePlayerPrefs::Mark(SeasonOffer(s));
  SecurePlayerPrefs::Set(IndexGiftTiket(1, s), 1);
  SecurePlayerPrefs::Set(IndexGiftFree(1, s), 1);
  SecurePlayerPrefs::Set(IndexGiftFree(2, s), 1);
}

void WritePacksAndCards() {
  using namespace saved_state;
  SecurePlayerPrefs::Set(Pack(1), "chest2star");
  SecurePlayerPrefs::Set(Chest(1), "opening");
  SecurePlayerPrefs::Set(Pack(2), "chest1star");
  SecurePlayerPrefs::Set(Chest(2), "close");
  SecurePlayerPrefs::Set(Pack(3), "chest4star");
  SecurePlayerPrefs::Set(Chest(3), "opened");
  // Slots 1 to 3 are overwritten above, but a pack saved earlier in slot 4 would stay unless it is
  // removed.
  SecurePlayerPrefs::Delete(Pack(4));
  SecurePlayerPrefs::Set(CardLevel("tolvar"), 3);
  SecurePlayerPrefs::Set(CardPoints("tolvar"), 12);
  SecurePlayerPrefs::Set(CardLevel("benkor"), 2);
  SecurePlayerPrefs::Set(CardPoints("benkor"), 25);
  SecurePlayerPrefs::Set(CardPoints("kumbel"), 4);
  SecurePlayerPrefs::Set(CardPoints("fasko"), 3);
  SecurePlayerPrefs::Set(CardLevel("xolbet"), 15);
  SecurePlayerPrefs::Set(CardPoints("xolbet"), 1);
  SecurePlayerPrefs::Set(SelectedPlayer(), "tolvar");
}

void WriteMatches() {
  using namespace saved_state;
  const SampleMatch matches[] = {{"کیوان 98", 3, 1, "tolvar", "gorlin"},
                                 {"Sara_K", 2, 2, "tolvar", "fasko"},
                                 {"مهدی", 0, 1, "benkor", "yestro"}};
  for (int i = 1; i <= 3; ++i) {
    // Saved matches count from 1 and the array from 0: i = 1 reads matches[0].
    const SampleMatch& match = matches[i - 1];
    SecurePlayerPrefs::Set(UsernameOpponent(i), match.opponent);
    SecurePlayerPrefs::Set(GoalMe(i), match.mine);
    SecurePlayerPrefs::Set(GoalOpponent(i), match.theirs);
    SecurePlayerPrefs::Set(SelectedHeadMe(i), match.myHead);
    SecurePlayerPrefs::Set(SelectedHeadOpponent(i), match.theirHead);
  }
  SecurePlayerPrefs::Delete(UsernameOpponent(4));
}

}  // namespace

void WriteSampleProfile() {
  using namespace saved_state;
  SecurePlayerPrefs::Set(SeasonNumber(), kSampleSeason);
  SecurePlayerPrefs::Set(Username(), "زلوارو 7");
  SecurePlayerPrefs::Set(Coins(), 1200);
  SecurePlayerPrefs::Set(Gems(), 40);
  SecurePlayerPrefs::Set(Level(), 7);
  SecurePlayerPrefs::Set(Experience(), 250);
  WriteLadder(kSampleSeason);
  WritePacksAndCards();
  WriteMatches();
  SecurePlayerPrefs::Save();
}

}  // namespace zelvaro

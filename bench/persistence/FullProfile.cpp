/*
 * Writes one fixed profile into the store it is given, building each key with a key function and
 * each value from constants or loop indices, so filling two empty stores gives the same data. The
 * helpers share nothing but that store and read nothing back from it. Nothing here calls Save(): a
 * caller that wants a file has to take a snapshot or save the store afterwards.
 */
#include "bench/persistence/FullProfile.h"

#include <string>

#include "persistence/SavedStateKeys.h"

namespace zelvaro::bench {
namespace {

using namespace saved_state;

void FillAccount(PrefsStore& store) {
  store.SetString(Username().name, "کاربر X7Q2M9K4LP");
  store.SetInt(FakeUsername().name, 0);
  store.SetInt(ChangeUser().name, 2);
  store.SetString(OneTimeLogin().name, "ok");
  store.SetInt(FirstStartEconomy().name, 1);
  store.SetInt(FirstStartSecondStep().name, 1);
  store.SetString(StartScreenFirstRun().name, "ok");
  store.SetInt(SeasonNumber().name, 10);
  store.SetString(SessionToken().name, std::string(64, 'a'));
  store.SetInt(Coins().name, 123456);
  store.SetInt(Gems().name, 321);
  store.SetInt(Experience().name, 77);
  store.SetInt(Level().name, 23);
  store.SetInt(Wins().name, 410);
  store.SetInt(Losses().name, 388);
  store.SetInt(GoalsScored().name, 2210);
  store.SetInt(GoalsConceded().name, 2006);
  store.SetString(SelectedPlayer().name, "card07");
  store.SetString(SelectedTeam().name, "real_madrid");
}

void FillCards(PrefsStore& store) {
  for (int card = 0; card < 16; ++card) {
    const std::string key = "card" + std::to_string(card);
    store.SetString(CardUnlocked(key).name, "ok");
    // Levels cycle through 1 to 7, and the points needed and the price follow from the level. Card
    // 9 gets level 9 % 7 + 1 = 3, so it needs 30 points, costs 750 and holds 27; card 7 is back at
    // level 1 with 21 points against 10. The profile thus has cards on both sides of their
    // threshold.
    store.SetInt(CardLevel(key).name, card % 7 + 1);
    store.SetInt(CardPoints(key).name, card * 3);
    store.SetInt(CardPointsNeeded(key).name, (card % 7 + 1) * 10);
    store.SetInt(CardLevelPrice(key).name, (card % 7 + 1) * 250);
    store.SetString(CardEvolution(key).name, card == 0 ? "on" : "off");
    store.SetInt(CardShoot(key).name, 40 + card);
    store.SetInt(CardSpeed(key).name, 50 + card);
    store.SetInt(CardJump(key).name, 60 + card);
  }
}

void FillChests(PrefsStore& store) {
  for (int slot = 1; slot <= 4; ++slot) {
    store.SetString(Pack(slot).name, "chest" + std::to_string(slot) + "star");
    store.SetString(Chest(slot).name, "opening");
    store.SetInt(GeftChest(slot).name, slot);
    // The two timer keys count slots from 0, while the pack and chest keys above count from 1.
    store.SetString(LastServerTime(slot - 1).name, "1766400000");
    store.SetFloat(LastTimerValue(slot - 1).name, 3599.25f + static_cast<float>(slot));
  }
}

// One call makes 166 writes, 120 of them in the two gift tracks, so eleven seasons give 1,826 and
// dominate the profile's size. Changing a loop bound here shifts the benchmark figures far more
// than a change in the other helpers.
void FillSeason(PrefsStore& store, int season) {
  for (int league = 1; league <= 4; ++league) store.SetString(League(league, season).name, "ok");
  for (int league = 1; league <= 3; ++league) {
    for (int step = 1; step <= 6; ++step) {
      store.SetString(LeagueStep(league, step, season).name, "ok");
    }
  }
  store.SetInt(GoldenStep(2, season).name, 3);
  store.SetInt(GoldenStep(3, season).name, 4);
  store.SetInt(WinsMax(season).name, 40);
  store.SetInt(ChampValue(season).name, 1200 + season);
  store.SetInt(NumberCrown(season).name, 90);
  store.SetInt(SeasonOffer(season).name, 1);
  for (int gift = 1; gift <= 18; ++gift) store.SetInt(GiftLeague(gift, season).name, 1);
  for (int gift = 1; gift <= 60; ++gift) {
    store.SetInt(IndexGiftTiket(gift, season).name, gift % 2);
    store.SetInt(IndexGiftFree(gift, season).name, 1);
  }
}

void FillHistory(PrefsStore& store) {
  for (int position = 1; position <= kHistoryLength; ++position) {
    store.SetString(UsernameOpponent(position).name, "حریف " + std::to_string(position));
    store.SetInt(GoalMe(position).name, position);
    store.SetInt(GoalOpponent(position).name, 5 - position);
    store.SetString(SelectedTeamMe(position).name, "real_madrid");
    store.SetString(SelectedTeamOpponent(position).name, "barcelona");
    store.SetString(SelectedHeadMe(position).name, "card07");
    store.SetString(SelectedHeadOpponent(position).name, "card03");
  }
}

}  // namespace

void FillFullProfile(PrefsStore& store) {
  FillAccount(store);
  FillCards(store);
  FillChests(store);
  // The upper bound is inclusive and matches the SeasonNumber of 10 set in FillAccount, so the
  // current season has data too.
  for (int season = 0; season <= 10; ++season) FillSeason(store, season);
  FillHistory(store);
}

}  // namespace zelvaro::bench

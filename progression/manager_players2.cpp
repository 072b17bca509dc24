/*
 * Loads the card catalogue from a web address, or from a built-in fallback when that fails, and
 * joins it with the player's saved progress to fill the card screen's view data. The saved store
 * holds the levels, points and selection. Point needs, prices and effective stats are derived and
 * written back after a change. User actions write the store first, then rebuild the view through
 * setting_player1, because the view is a copy and does not follow the store by itself. The
 * catalogue vector is replaced as a whole on each load, so pointers into it must not be kept
 * across one.
 */
#include "progression/manager_players2.h"

#include <algorithm>

#include "common/base/Log.h"
#include "engine/http/HttpAwait.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "progression/IconAnimator.h"
#include "progression/StoreReads.h"
#include "progression/manager_level.h"

namespace zelvaro {
namespace {

using saved_state::CardLevel;

bool Contains(const std::vector<std::string>& keys, const std::string& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void AddOnce(std::vector<std::string>& keys, const std::string& key) {
  if (!Contains(keys, key)) keys.push_back(key);
}

// Falls back to the catalogue's own head when the id has no entry in the head index, which
// HeadIndexOf signals with a negative number.
HeadPicture NormalHead(const rules::CardDef& def) {
  const int index = rules::HeadIndexOf(def.id);
  return {index >= 0 ? index : def.head, false, false};
}

}  // namespace

// The bar value is clamped at zero but the text is not: -3 of 10 draws an empty bar labelled
// "-3/10". Surplus points are kept, so 12 of 10 gives value 12 against a maximum of 10, green and
// full. Reaching the need exactly already counts as full.
BarField CardBar(std::int32_t points, std::int32_t need) {
  const bool full = points >= need;
  return {true, static_cast<float>(std::max(points, 0)), static_cast<float>(need),
          full ? kGreen : kBlue, std::to_string(points) + "/" + std::to_string(need), full};
}

void manager_players2::Awake() { season_number = progress::Season(); }

// Before the catalogue arrives the screen is built once against the empty catalogue; only the
// selected card's price and need are written then.
void manager_players2::OnEnable() {
  // Later enables stop here and keep the view as the last rebuild left it.
  if (!firstEnable_) return;
  firstEnable_ = false;
  setting_player1();
  set_head_evolution();
  set_level_hp_players();
  set_setting3();
}

void manager_players2::Start() { StartCoroutine(addplayer2()); }

// Each way out, download or fallback, ends in AfterPlayersLoaded, so the screen gets built even
// without a network. The wait is a coroutine suspension with a limit of 10 seconds. Until it ends,
// players is empty and dataReady is false, which keeps Update from touching the badge.
Routine manager_players2::addplayer2() {
  players.clear();
  dataReady = false;
  auto request = HttpRequest::Get(playersUrl);
  request->SetTimeoutSeconds(10);
  HttpRequest& answer = co_await SendHttp(request);
  if (answer.outcome() != HttpOutcome::Success || answer.response_body().empty()) {
    LogWarning("Players JSON fetch failed -> using local fallback. Error: " + answer.error());
    addplayer2_local();
    AfterPlayersLoaded();
    co_return;
  }
  Result<std::vector<rules::CardDef>> cards = rules::CatalogueFromJson(answer.response_body());
  if (!cards.ok()) {
    LogWarning("Players JSON empty -> using local fallback.");
    addplayer2_local();
    AfterPlayersLoaded();
    co_return;
  }
  Fill(std::move(cards).value());
  AfterPlayersLoaded();
}

void manager_players2::Fill(std::vector<rules::CardDef> cards) {
  std::vector<PlayerCard1v1> filled;
  for (rules::CardDef& def : cards) {
    // The head is copied out before def is moved into the new card on the next line.
    HeadPicture head{def.head, false, false};
    filled.push_back(PlayerCard1v1{std::move(def), head});
  }
  players = std::move(filled);  // in one step: the pack screen never sees half a catalogue
}

void manager_players2::addplayer2_local() {
  std::vector<rules::CardDef> cards = rules::FallbackCatalogue();
  Fill(std::move(cards));
}

// The order matters: set_one_player gives each card a level, set_level_hp_players derives needs
// and prices from those levels, and setting_player1 then shows them. dataReady comes last, so the
// badge is counted only over prepared cards.
void manager_players2::AfterPlayersLoaded() {
  set_one_player();
  set_level_hp_players();
  setting_player1();
  set_head_evolution();
  dataReady = true;
}

// Writes only keys that are missing, so running it on each load leaves existing progress alone.
void manager_players2::set_one_player() {
  for (std::string_view starter : rules::kStarterCards) {
    if (!SecurePlayerPrefs::Has(saved_state::CardUnlocked(starter))) {
      SecurePlayerPrefs::Mark(saved_state::CardUnlocked(starter));
    }
  }
  for (const PlayerCard1v1& card : players) {
    if (!SecurePlayerPrefs::Has(CardLevel(card.id()))) SecurePlayerPrefs::Set(CardLevel(card.id()), 1);
  }
  if (!SecurePlayerPrefs::Has(saved_state::SelectedPlayer())) {
    SecurePlayerPrefs::Set(saved_state::SelectedPlayer(), rules::kDefaultSelectedCard);
  }
  // The saved selection may name a card that is absent from this catalogue and so was skipped by
  // the loop above. It still needs a level, because set_level_hp_players reads one for it.
  const std::string selected = SecurePlayerPrefs::Get(saved_state::SelectedPlayer());
  if (!SecurePlayerPrefs::Has(CardLevel(selected))) SecurePlayerPrefs::Set(CardLevel(selected), 1);
  SecurePlayerPrefs::Save();
}

// Needs and prices depend on the level alone, so they are recomputed rather than trusted from the
// store. It must run again after a level changes.
void manager_players2::set_level_hp_players() {
  auto rewrite = [](const std::string& key) {
    const std::int32_t level = SecurePlayerPrefs::Get(CardLevel(key));
    SecurePlayerPrefs::Set(saved_state::CardPointsNeeded(key), rules::PointsNeeded(level));
    SecurePlayerPrefs::Set(saved_state::CardLevelPrice(key), rules::UpgradePrice(level));
  };
  for (const PlayerCard1v1& card : players) rewrite(card.id());
  rewrite(SecurePlayerPrefs::Get(saved_state::SelectedPlayer()));
  SecurePlayerPrefs::Save();
}

// Points above zero or a level above 1 count as proof of ownership, so a card that has gained
// points becomes unlocked here without a separate unlock step.
void manager_players2::set_setting2() {
  for (const PlayerCard1v1& card : players) {
    if (card.hp() > 0 || card.level() > 1) SecurePlayerPrefs::Mark(saved_state::CardUnlocked(card.id()));
  }
  SecurePlayerPrefs::Save();
}

// Stores a copy of the effective stats for each card, which is refreshed on every screen rebuild
// and after a level-up.
void manager_players2::set_setting3() {
  for (const PlayerCard1v1& card : players) {
    SecurePlayerPrefs::Set(saved_state::CardShoot(card.id()), card.Effectiveshoot());
    SecurePlayerPrefs::Set(saved_state::CardSpeed(card.id()), card.Effectivespeed());
    SecurePlayerPrefs::Set(saved_state::CardJump(card.id()), card.Effectivejump());
  }
  SecurePlayerPrefs::Save();
}

// An evolution card whose switch is on gets the evolution picture only if its id is
// kEvolutionHeadKey; another id keeps the picture it has. With the switch off, a card found in the
// head index returns to its normal head. Slots copy headSprite, so this has to run before they are
// built.
void manager_players2::set_head_evolution() {
  for (PlayerCard1v1& card : players) {
    if (!card.IsEvolution()) continue;
    const bool on = SecurePlayerPrefs::Get(saved_state::CardEvolution(card.id())) == "on";
    if (on && card.id() == rules::kEvolutionHeadKey) {
      card.headSprite = {0, true, false};
    } else if (!on && rules::HeadIndexOf(card.id()) >= 0) {
      card.headSprite = NormalHead(card.def);
    }
  }
}

// The pointer refers into players and is valid only until the catalogue is cleared or replaced.
// Null means that no card has this key.
const PlayerCard1v1* manager_players2::Find(const std::string& key) const {
  for (const PlayerCard1v1& card : players) {
    if (card.id() == key) return &card;
  }
  return nullptr;
}

CardSlotView manager_players2::SlotOf(const PlayerCard1v1& card, bool withProgress) const {
  CardSlotView slot;
  slot.active = true;
  slot.cardKey = card.id();
  slot.frameIndex = card.def.frameIndex;
  slot.head = card.headSprite;
  slot.name = card.def.displayName;
  slot.jump = std::to_string(card.Effectivejump());
  slot.speed = std::to_string(card.Effectivespeed());
  slot.shoot = std::to_string(card.Effectiveshoot());
  if (!withProgress) return slot;
  slot.levelText = std::to_string(card.level());
  slot.maxLevelMarker = card.IsMaxLevel();
  // A card at the maximum level has nothing left to collect for, so its bar keeps the default
  // state.
  if (!slot.maxLevelMarker) slot.bar = CardBar(card.hp(), card.hpMax());
  return slot;
}

// Rebuilds the selected slot and both grids. set_setting2 goes first because the split below
// relies on the unlocked marks it writes.
void manager_players2::setting_player1() {
  set_setting2();
  set_setting3();
  // Leaving here with no cards protects the saved selection from being replaced and keeps
  // players.front() below from being called on an empty vector.
  if (players.empty()) return;
  view.scroll = 1;
  set_head_evolution();
  const PlayerCard1v1* selected = Find(SecurePlayerPrefs::Get(saved_state::SelectedPlayer()));
  // A selection the catalogue does not know is replaced by the first card, and the replacement is
  // saved.
  if (selected == nullptr) {
    selected = &players.front();
    SecurePlayerPrefs::Set(saved_state::SelectedPlayer(), selected->id());
  }
  view.selected = SlotOf(*selected, true);
  for (const PlayerCard1v1& card : players) {
    if (card.id() == selected->id()) continue;
    // Both lists survive between calls and only grow. A card first seen locked and later unlocked
    // is therefore in both, and the filters below decide where it shows.
    AddOnce(card.IsUnlocked() ? unlockedPlayers : lockedPlayers, card.id());
  }
  std::vector<std::string> lockedGrid, unlockedGrid;
  for (const std::string& key : lockedPlayers) {
    // The unlocked list wins: a card in both lists is left out of the locked grid. The selected
    // card is left out of both grids, since it has its own slot.
    if (!Contains(unlockedPlayers, key) && key != selected->id()) lockedGrid.push_back(key);
  }
  for (const std::string& key : unlockedPlayers) {
    if (!Contains(lockedGrid, key) && key != selected->id()) unlockedGrid.push_back(key);
  }
  view.lockedGrid.clear();
  view.unlockedGrid.clear();
  for (const std::string& key : lockedGrid) {
    // A key remembered from an earlier catalogue may have no card now, and is then dropped from
    // the grid.
    if (const PlayerCard1v1* card = Find(key)) view.lockedGrid.push_back(SlotOf(*card, false));
  }
  for (const std::string& key : unlockedGrid) {
    if (const PlayerCard1v1* card = Find(key)) view.unlockedGrid.push_back(SlotOf(*card, true));
  }
  // Rounds up to full rows of five: 10 cards give 14 / 5 = 2 rows, 11 give 15 / 5 = 3, and none
  // give 0.
  view.lockedRows = static_cast<int>((view.lockedGrid.size() + 4) / 5);
  view.unlockedRows = static_cast<int>((view.unlockedGrid.size() + 4) / 5);
  SecurePlayerPrefs::Save();
}

// Starts from a fresh view and assigns it whole at the end, so nothing from the previously shown
// card remains. For a locked card the level, evolution switch, selection and upgrade fields keep
// their defaults.
void manager_players2::FillInfo(const PlayerCard1v1& card, bool unlocked) {
  CardInfoView info;
  info.active = true;
  info.unlockedPanel = unlocked;
  info.cardKey = card.id();
  info.frameIndex = card.def.frameIndex;
  info.head = card.headSprite;
  info.name = card.def.displayName;
  info.rarityText = std::string(rules::RarityTextFa2(card.def.rarity));
  info.evolutionText = std::string(rules::EvolutionTextFa2(card.def.evolution));
  info.shoot = std::to_string(card.Effectiveshoot());
  info.speed = std::to_string(card.Effectivespeed());
  info.jump = std::to_string(card.Effectivejump());
  if (unlocked) {
    info.levelText = "سطح : " + std::to_string(card.level());
    if (card.IsEvolution()) {
      const bool on = SecurePlayerPrefs::Get(saved_state::CardEvolution(card.id())) == "on";
      info.evolutionStatus = "تکامل فعال هست";
      info.evolutionSwitchActive = true;
      info.evolutionSwitchLabel = on ? "تکامل غیر فعال شه" : "تکامل فعال شه";
      info.evolutionSwitchOffon = on;
    } else {
      info.evolutionStatus = "تکامل فعال نیست";
    }
    info.selectButtonActive = SecurePlayerPrefs::Get(saved_state::SelectedPlayer()) != card.id();
    info.maxLevelMarker = card.level() >= rules::kMaxCardLevel;
    info.upgradeAreaActive = !info.maxLevelMarker;
    if (info.upgradeAreaActive) {
      info.bar = CardBar(card.hp(), card.hpMax());
      // Points alone decide whether the button shows; coins decide what it does. With a price of
      // 500, a balance of 300 gives a red price and the NoLevelUp action, while exactly 500 gives
      // white and LevelUp.
      info.upgradeButtonActive = card.hp() >= card.hpMax();
      const bool short_of_coins = progress::Coins() < card.coinlevel();
      info.upgradePrice = {std::to_string(card.coinlevel()), short_of_coins ? kRed : kWhite, true};
      info.upgradeAction = short_of_coins ? UpgradeAction::NoLevelUp : UpgradeAction::LevelUp;
    }
  }
  view.info = std::move(info);
}

// An unknown name leaves the panel as it was.
void manager_players2::setting_info_player_locked(const std::string& name) {
  set_head_evolution();
  if (const PlayerCard1v1* card = Find(name)) FillInfo(*card, false);
}

void manager_players2::setting_info_player_onlocked(const std::string& name) {
  set_head_evolution();
  if (const PlayerCard1v1* card = Find(name)) FillInfo(*card, true);
}

// The name is stored unchecked; setting_player1 replaces it if the catalogue lacks it. The upload
// is forced last, after the selection has been saved.
void manager_players2::select_player(const std::string& name) {
  view.info.active = false;
  SecurePlayerPrefs::Set(saved_state::SelectedPlayer(), name);
  setting_player1();
  set_head_evolution();
  SecurePlayerPrefs::Save();
  if (FullProfileSenderV2 != nullptr) FullProfileSenderV2->Force();
}

// offon is the state before the tap, as FillInfo puts it into evolutionSwitchOffon, so true writes
// "off". The switch is stored before select_player, whose rebuild reads it; using the switch also
// selects the card.
void manager_players2::set_evolution_card(bool offon, const std::string& id_player) {
  SecurePlayerPrefs::Set(saved_state::CardEvolution(id_player), offon ? "off" : "on");
  select_player(id_player);
  SecurePlayerPrefs::Save();
}

// The panel offers the upgrade only with enough coins; a call without them (a stale panel, a
// tampered balance) upgrades nothing rather than leave a negative balance.
void manager_players2::level_up_player(const std::string& name) {
  const std::int32_t points = SecurePlayerPrefs::Get(saved_state::CardPoints(name));
  const std::int32_t need = SecurePlayerPrefs::Get(saved_state::CardPointsNeeded(name));
  const std::int32_t price = SecurePlayerPrefs::Get(saved_state::CardLevelPrice(name));
  const std::int32_t level = SecurePlayerPrefs::Get(CardLevel(name));
  const bool canUpgrade = points >= need && level < rules::kMaxCardLevel;
  if (canUpgrade && progress::Coins() >= price) {
    SecurePlayerPrefs::Set(CardLevel(name), level + 1);
    // Surplus points carry over: 12 points against a need of 10 leave 2 towards the next level.
    // The new need is stored before ShowLevelUp, which reads it back for its bar.
    SecurePlayerPrefs::Set(saved_state::CardPoints(name), points - need);
    SecurePlayerPrefs::Set(saved_state::CardPointsNeeded(name), rules::PointsNeeded(level + 1));
    // Widened to 64 bits before negation, so the sign change cannot overflow.
    progress::AddCoins(-std::int64_t{price});
    view.info.active = false;
    if (const PlayerCard1v1* card = Find(name)) {
      ShowLevelUp(*card);
      if (managerLevel != nullptr) {
        // level still holds the value read before the upgrade, so level + 1 is the level just
        // reached.
        managerLevel->AddHP(GetPlayerXpRewardForCardLevelUp(card->def.rarity, level + 1));
      }
      if (hpsManager != nullptr) hpsManager->AddCoinsFromScreen(kRewardIconsFrom, kRewardIcons);
    }
  } else if (canUpgrade) {
    LogWarning("level_up_player: not enough coins for " + name);
  }
  // Runs whether or not the upgrade happened, so a refused call also leaves the stored needs,
  // prices and view refreshed.
  set_level_hp_players();
  SecurePlayerPrefs::Save();
  setting_player1();
  set_setting3();
  if (FullProfileSenderV2 != nullptr) FullProfileSenderV2->Force();
}

void manager_players2::ShowLevelUp(const PlayerCard1v1& card) {
  CardLevelUpView& up = view.levelUp;
  up.active = true;
  up.frameIndex = card.def.frameIndex;
  up.head = card.headSprite;
  up.name = card.def.displayName;
  up.levelText = "سطح : " + std::to_string(card.level());
  up.bar = CardBar(card.hp(), SecurePlayerPrefs::Get(saved_state::CardPointsNeeded(card.id())));
  up.shoot = std::to_string(card.Effectiveshoot());
  up.speed = std::to_string(card.Effectivespeed());
  up.jump = std::to_string(card.Effectivejump());
  // The gain shown is the catalogue's base figure for the stat, not a difference between two
  // effective values.
  up.shootGain = "+" + std::to_string(card.def.shoot);
  up.speedGain = "+" + std::to_string(card.def.speed);
  up.jumpGain = "+" + std::to_string(card.def.jump);
}

// Offers to cover only the missing coins with gems. When the gems fall short too, the price turns
// red and the action leads to the shop instead.
void manager_players2::no_level_up(const std::string& name) {
  const std::int32_t price = SecurePlayerPrefs::Get(saved_state::CardLevelPrice(name));
  const std::int32_t gems = rules::GemsForMissingCoins(price, progress::Coins());
  const bool short_of_gems = progress::Gems() < gems;
  view.topUp = {true, name, gems, {std::to_string(gems), short_of_gems ? kRed : kWhite, true},
                short_of_gems ? TopUpAction::OpenShop : TopUpAction::BuyGoldByGem};
  setting_player1();
}

void manager_players2::buy_gold_by_gem(const std::string& name, std::int32_t gem) {
  // A negative amount would turn the deduction below into a gift of gems, so it goes to the shop
  // as a shortage does.
  if (gem < 0 || progress::Gems() < gem) {
    buy_gem_shop();
    return;
  }
  progress::AddGems(-std::int64_t{gem});
  // The gems paid for the gap between balance and price, so the balance is set to the price
  // itself: with 300 coins and a price of 500 it becomes 500. The panel rebuilt next then offers
  // LevelUp.
  SecurePlayerPrefs::Set(saved_state::Coins(), SecurePlayerPrefs::Get(saved_state::CardLevelPrice(name)));
  setting_info_player_onlocked(name);
  view.topUp.active = false;
  SecurePlayerPrefs::Save();
}

void manager_players2::buy_gem_shop() {
  view.topUp.active = false;
  view.shopPanel = true;
}

// Counts the cards for which IsnextLevel() holds, which is a different test from IsUnlocked().
int manager_players2::GetUnlockedCardCount() const {
  return static_cast<int>(std::count_if(players.begin(), players.end(),
                                        [](const PlayerCard1v1& card) { return card.IsnextLevel(); }));
}

std::int32_t manager_players2::GetPlayerXpRewardForCardLevelUp(rules::Rarity2 rarity,
                                                              std::int32_t cardLevelAfter) {
  return rules::XpRewardForLevelUp(rarity, cardLevelAfter);
}

// Recounts on every call, so the badge follows changes in the store without being told; at zero
// its last field is false.
void manager_players2::Update() {
  if (!dataReady) return;
  const int ready = GetUnlockedCardCount();
  view.badge = {std::to_string(ready), kWhite, ready > 0};
}

}  // namespace zelvaro

/*
 * Runs the reward packs in their slots: countdowns, dialog, queue and step-by-step opening. A
 * chest goes from closed or queued to opening and then opened, and the store holds that state;
 * each Update rebuilds the slot views from it, ends finished countdowns and starts a queued chest
 * when nothing else is opening. press_slot fills the dialog or begins an opening, in which taps
 * reveal cards, coins and gems while a stored count of steps falls to zero. That count lets Start
 * resume an interrupted opening. receive_pack puts newly granted packs into free slots.
 */
#include "progression/manager_packs.h"

#include <algorithm>

#include "common/base/Log.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "presentation/SoundManager.h"
#include "progression/StoreReads.h"
#include "progression/Timer_pack4.h"
#include "progression/manager_players2.h"

namespace zelvaro {
namespace {

using saved_state::Chest;
using saved_state::GeftChest;
using saved_state::Pack;

// A slot without a pack key gives null, so callers must test the result before using it; most
// simply leave the slot alone.
const rules::PackKind* KindIn(int slot) {
  if (!SecurePlayerPrefs::Has(Pack(slot))) return nullptr;
  return rules::PackKindNamed(SecurePlayerPrefs::Get(Pack(slot)));
}

constexpr std::string_view kQueueAfterHint =
    "بعد از باز کردن این پک ، یک پک را در صف بگذارید تا به طور خودکار باز شود";
constexpr std::string_view kQueueHint = "یک پک را در صف بگذارید تا به طور خودکار باز شود";
constexpr std::string_view kTicketLabel = "بلیت طلایی";
constexpr std::string_view kTicketHint =
    "بلیت طلایی بگیر و پک بعدیت رو توی\nصف قرار بده تا به طور خودکار باز بشه !";

}  // namespace

// The fallback is a member, so the returned reference stays valid as long as this object does.
rules::RandomSource& manager_packs::Chance() { return random != nullptr ? *random : gameRandom_; }

void manager_packs::Upload() {
  if (FullProfileSenderV2 != nullptr) FullProfileSenderV2->Force();
}

void manager_packs::Start() {
  season_number = progress::Season();
  add_players();
  // A countdown restarted without a stored anchor starts from its pack's full duration.
  if (timerPack4 != nullptr) {
    for (int slot = 1; slot <= rules::kPackSlots; ++slot) {
      if (const rules::PackKind* kind = KindIn(slot)) {
        timerPack4->timers[slot - 1].timerDuration = static_cast<float>(kind->durationSeconds);
      }
    }
  }
  // Comes after add_players because the taps that follow draw their cards from players.
  ResumeInterruptedOpening();
}

void manager_packs::ResumeInterruptedOpening() {
  // Unlike the other slot loops, this one runs up to the gift slot, so an interrupted gift pack is
  // picked up too.
  for (int slot = 1; slot <= rules::kGiftPackSlot; ++slot) {
    const rules::PackKind* kind = KindIn(slot);
    const int left = SecurePlayerPrefs::Get(GeftChest(slot));
    // An opening counts as interrupted when the pack is known, steps are left and the chest is
    // already opened. The first match ends the search, since opening_ has room for one opening.
    if (kind == nullptr || left <= 0 || SecurePlayerPrefs::Get(Chest(slot)) != rules::kChestOpened) {
      continue;
    }
    LogInfo("manager_packs: resuming the opening of slot " + std::to_string(slot));
    // Only the number of steps left is stored, not the coin amount, so the coins are drawn anew.
    open_chest(slot, rules::StepsToReveal(*kind, left), rules::DrawPackCoins(*kind, Chance()),
               kind->gems, slot, slot, kind->stars);
    return;
  }
}

void manager_packs::add_players() {
  if (managerPlayers == nullptr || managerPlayers->players.empty()) {
    players.clear();
    LogWarning("manager_packs: add_players called but manager_players list is empty or null.");
    return;
  }
  // This is a working copy: GetRandomCard removes each drawn card from it, and the manager's own
  // list stays complete.
  players = managerPlayers->players;
  LogInfo("manager_packs: players synced, count = " + std::to_string(players.size()));
}

void manager_packs::Update() {
  // Covers a card list that is filled only after Start, and also refills the working copy once all
  // its cards have been drawn.
  if (players.empty() && managerPlayers != nullptr && !managerPlayers->players.empty()) {
    add_players();
  }
  // The order lets a queued chest start in the frame where another finishes: set_pack marks the
  // finished one opened, setting_chests then finds none opening, and the queue check may go ahead.
  set_pack();
  setting_chests();
  check_and_start_queued_chest();
}

// Derives the two fields from the store each frame, taking the lowest slot that is opening;
// index_openning stays 0 when there is none.
void manager_packs::setting_chests() {
  openning = false;
  index_openning = 0;
  for (int slot = 1; slot <= rules::kPackSlots; ++slot) {
    if (SecurePlayerPrefs::Get(Chest(slot)) == rules::kChestOpening) {
      openning = true;
      index_openning = slot;
      return;
    }
  }
}

void manager_packs::set_pack() {
  for (int slot = 1; slot <= rules::kPackSlots; ++slot) SlotView(slot);
}

// A slot whose stored kind is none of the four shows as empty: a damaged value never reaches
// the pictures, which are indexed by kind.
void manager_packs::SlotView(int slot) {
  PackSlotView& out = view.slots[slot - 1];
  // Cleared on every call, so no title, label or marker of an earlier state or pack stays behind.
  out = {};
  const rules::PackKind* kind = KindIn(slot);
  if (kind == nullptr) return;
  out.stars = kind->stars;
  out.title = std::string(kind->slotTitle);
  const std::string state = SecurePlayerPrefs::Get(Chest(slot));
  if (state == rules::kChestOpening) {
    out.state = SlotState::Opening;
    out.animationMode = 1;
    const Timer_pack4::Timer* timer = timerPack4 ? &timerPack4->timers[slot - 1] : nullptr;
    const float left = timer ? timer->currentTimer : rules::kUnknownSeconds;
    out.status = timer ? timer->timeString : std::string();
    // Follows the countdown each frame; press_slot passes the latest value on as the price of
    // opening this chest at once.
    gem_onlock_chest = rules::GemPriceForRemaining(left);
    // The end of a countdown is noticed here, while the view is being built. This frame still
    // shows the slot as opening, and the next set_pack shows it as opened.
    if (left <= 0) {
      SecurePlayerPrefs::Set(Chest(slot), rules::kChestOpened);
      SecurePlayerPrefs::Save();
    }
  } else if (state == rules::kChestOpened) {
    out.state = SlotState::Opened;
    out.readyLabel = true;
    out.animationMode = 2;
  } else if (state == rules::kChestQueued) {
    out.state = SlotState::Queued;
    out.queuedMarker = true;
  } else {
    // Any other stored state counts as closed, so a pack with an unrecognised chest state can
    // still be pressed.
    out.state = SlotState::Close;
    out.status = std::string(kind->durationText);
  }
}

void manager_packs::press_slot(int slot) {
  if (sounds != nullptr) sounds->Play("click");
  const rules::PackKind* kind = KindIn(slot);
  if (kind == nullptr) return;
  switch (view.slots[slot - 1].state) {
    case SlotState::Close:
    case SlotState::Queued:
      // While a chest is opening, another one can only be bought at its full gem price or queued,
      // so the gem dialog appears; otherwise the timer dialog does. Note the different bases:
      // openning_chest takes the slot counted from 0 and close_chest from 1.
      if (openning) {
        openning_chest(slot - 1, kind->gemPrice);
      } else {
        close_chest(slot, kind->durationSeconds);
      }
      break;
    case SlotState::Opening:
      openning_chest(slot - 1, gem_onlock_chest);
      break;
    case SlotState::Opened: {
      const int steps = rules::StepsToReveal(*kind, SecurePlayerPrefs::Get(GeftChest(slot)));
      // The coins are drawn when the opening starts, and opening_ keeps the amount until
      // RevealCoins pays it.
      open_chest(slot, steps, rules::DrawPackCoins(*kind, Chance()), kind->gems, slot, slot,
                 kind->stars);
      break;
    }
    case SlotState::Empty:
      break;
  }
}

// Without a golden ticket the button leads to the shop, whatever offerQueue says. With a ticket it
// queues the chest if offerQueue is true; otherwise it is hidden and only the hint remains.
// Callers reset the dialog first, so no old label survives.
void manager_packs::QueueArea(bool offerQueue) {
  PackDialogView& dialog = view.dialog;
  if (!progress::HasGoldenTicket()) {
    dialog.queueButtonActive = true;
    dialog.queueButtonLabel = std::string(kTicketLabel);
    dialog.queueHint = std::string(kTicketHint);
    dialog.queueAction = DialogQueueAction::OpenShop;
  } else if (offerQueue) {
    dialog.queueButtonActive = true;
    dialog.queueButtonLabel = "در صف گذاشتن";
    dialog.queueHint = std::string(kQueueHint);
    dialog.queueAction = DialogQueueAction::Queue;
  } else {
    dialog.queueButtonActive = false;
    dialog.queueHint = std::string(kQueueAfterHint);
    dialog.queueAction = DialogQueueAction::None;
  }
}

// Only fills the dialog, despite the name; the countdown begins with close_open_chest. The slot
// and duration are remembered because insaf_gozashtan takes no arguments and reads them from these
// fields.
void manager_packs::close_chest(int chest_number, int timer) {
  const rules::PackKind* kind = KindIn(chest_number);
  if (kind == nullptr) return;
  lastChestNumberForQueue = chest_number;
  lastChestTimerForQueue = timer;
  season_number = progress::Season();
  PackDialogView& dialog = view.dialog;
  dialog = {};
  dialog.active = true;
  dialog.chestNumber = chest_number;
  dialog.stars = kind->stars;
  dialog.title = std::string(kind->dialogTitle);
  dialog.coinText = std::string(kind->coinText);
  dialog.cardText = std::string(kind->cardText);
  dialog.timeText = std::string(kind->durationText);
  dialog.mainButton = {"باز کن", kWhite, true};
  dialog.mainAction = DialogMainAction::StartTimer;
  dialog.timerSeconds = timer;
  QueueArea(openning);
}

void manager_packs::openning_chest(int chest_number, int gem) {
  // chest_number counts from 0, so 2 means slot 3. The dialog keeps the number in that base, which
  // is also the one open_chest_by_gem expects.
  const int slot = chest_number + 1;
  const rules::PackKind* kind = KindIn(slot);
  lastChestNumberForQueue = slot;
  // An unknown pack leaves a duration of 0, which insaf_gozashtan rejects.
  lastChestTimerForQueue = kind ? kind->durationSeconds : 0;
  if (kind == nullptr) return;
  PackDialogView& dialog = view.dialog;
  dialog = {};
  dialog.active = true;
  dialog.chestNumber = chest_number;
  dialog.stars = kind->stars;
  dialog.title = std::string(kind->dialogTitle);
  dialog.coinText = std::string(kind->coinText);
  dialog.cardText = std::string(kind->cardText);
  dialog.timeText = timerPack4 ? timerPack4->timers[chest_number].timeString : "";
  // The label is red only when the gems fall short: a balance of 10 against a price of 10 is
  // green. The price stays as it was when the dialog was filled, even though the countdown goes
  // on.
  dialog.mainButton = {std::to_string(gem), progress::Gems() < gem ? kRed : kGreen, true};
  dialog.mainButtonGemIcon = true;
  dialog.mainAction = DialogMainAction::OpenByGem;
  dialog.price = gem;
  // Queueing is offered only while a different slot is opening; the chest that is already opening
  // cannot wait behind itself.
  QueueArea(openning && index_openning != slot);
}

void manager_packs::close_open_chest(int num, int timer) {
  start_chest_timer(num, timer);
  view.dialog.active = false;
  Upload();
}

void manager_packs::start_chest_timer(int chest_num, int timer) {
  // Checked first because the number indexes the timers: slot 3 uses timer 2.
  if (chest_num < 1 || chest_num > rules::kPackSlots) return;
  if (timerPack4 != nullptr) {
    Timer_pack4::Timer& countdown = timerPack4->timers[chest_num - 1];
    countdown.timerDuration = static_cast<float>(timer);
    countdown.currentTimer = static_cast<float>(timer);
    timerPack4->ResetTimer(chest_num - 1);
  }
  SecurePlayerPrefs::Set(Chest(chest_num), rules::kChestOpening);
  SecurePlayerPrefs::Save();
}

void manager_packs::open_chest_by_gem(int num, int gem) {
  const int slot = num + 1;
  // A negative price is refused as well, because subtracting it would add gems: a price of -5
  // would raise the balance by 5.
  if (progress::Gems() < gem || gem < 0) {
    view.shopPanel = true;
  } else if (KindIn(slot) != nullptr) {
    progress::AddGems(-std::int64_t{gem});
    // Paying only marks the chest as opened; the cards come when the player presses the slot
    // again.
    SecurePlayerPrefs::Set(Chest(slot), rules::kChestOpened);
    view.dialog.active = false;
    SecurePlayerPrefs::Save();
  }
  Upload();
}

void manager_packs::insaf_gozashtan() {
  const int number = lastChestNumberForQueue;
  if (number < 1 || number > rules::kPackSlots || lastChestTimerForQueue <= 0) {
    LogWarning("insaf_gozashtan: no valid chest selected for queue.");
    return;
  }
  const int queued = SecurePlayerPrefs::Get(saved_state::QueueChestNumber());
  // There is one place in the queue, so the chest waiting there goes back to closed: queueing slot
  // 4 after slot 2 closes 2. Its state is checked first, so a chest that has since moved on is not
  // set back.
  if (SecurePlayerPrefs::Get(saved_state::QueueHasChest()) == 1 && queued >= 1 &&
      queued <= rules::kPackSlots && SecurePlayerPrefs::Get(Chest(queued)) == rules::kChestQueued) {
    SecurePlayerPrefs::Set(Chest(queued), rules::kChestClose);
  }
  SecurePlayerPrefs::Set(saved_state::QueueHasChest(), 1);
  SecurePlayerPrefs::Set(saved_state::QueueChestNumber(), number);
  SecurePlayerPrefs::Set(saved_state::QueueChestTimer(), lastChestTimerForQueue);
  // Written after the previous entry is closed, so queueing the same chest twice still leaves it
  // queued.
  SecurePlayerPrefs::Set(Chest(number), rules::kChestQueued);
  SecurePlayerPrefs::Save();
  LogInfo("queued chest " + std::to_string(number) + " timer: " +
          std::to_string(lastChestTimerForQueue));
  view.dialog.active = false;
  Upload();
}

void manager_packs::check_and_start_queued_chest() {
  if (SecurePlayerPrefs::Get(saved_state::QueueHasChest()) != 1 || openning) return;
  const int number = SecurePlayerPrefs::Get(saved_state::QueueChestNumber());
  const int timer = SecurePlayerPrefs::Get(saved_state::QueueChestTimer());
  if (timer > 0 && number >= 1 && number <= rules::kPackSlots) {
    if (SecurePlayerPrefs::Has(Pack(number))) {
      start_chest_timer(number, timer);
      // Set by hand because setting_chests has already run this frame, and a press before the next
      // Update must see that a chest is opening.
      openning = true;
      index_openning = number;
    } else {
      LogWarning("queued chest " + std::to_string(number) + " has no pack");
    }
  }
  // The entry is removed whether or not it could be started, so an unusable one is not tried again
  // every frame.
  SecurePlayerPrefs::Set(saved_state::QueueHasChest(), 0);
  SecurePlayerPrefs::Delete(saved_state::QueueChestNumber());
  SecurePlayerPrefs::Delete(saved_state::QueueChestTimer());
  SecurePlayerPrefs::Save();
}

// A gift pack has no countdown or dialog: it goes straight to the opening with its full number of
// draws, in the slot reserved for gifts.
void manager_packs::OpenGiftPack(int stars) {
  const rules::PackKind* kind = rules::PackKindOf(stars);
  if (kind == nullptr) return;
  open_chest(rules::kGiftPackSlot, kind->draws, rules::DrawPackCoins(*kind, Chance()), kind->gems,
             rules::kGiftPackSlot, rules::kGiftPackSlot, stars);
}

void manager_packs::open_chest(int number, int geft, int coin, int gem, int number_pack,
                               int number_chest, int star_pack) {
  const rules::PackKind* kind = rules::PackKindOf(star_pack);
  if (kind == nullptr) return;
  // The count is stored before the first tap, so an opening broken off at any step can be found
  // again by ResumeInterruptedOpening.
  SecurePlayerPrefs::Set(GeftChest(number), geft);
  if (number == rules::kGiftPackSlot) {
    // The gift slot has no view; its pack is written so an interrupted opening can resume.
    SecurePlayerPrefs::Set(Pack(number), kind->storedName);
    SecurePlayerPrefs::Set(Chest(number), rules::kChestOpened);
  }
  SecurePlayerPrefs::Save();
  number_gift = geft;
  opening_ = {number, coin, gem, number_pack, number_chest, star_pack};
  PackOpeningView& opening = view.opening;
  opening = {};
  opening.active = true;
  opening.stars = star_pack;
  opening.packVisible = true;
  opening.counter = std::to_string(geft);
  opening.tapActive = true;
  opening.packAnimationMode = 1;
  // RevealCard raises index once per card, so starting from 2 the fifth card arrives when it is 6.
  index = 2;
  one_time = true;
  Upload();
}

void manager_packs::openning_on_chest() {
  // Taps are ignored without an active opening and once the summary has begun, so the summary
  // cannot start twice.
  if (!view.opening.active || !view.opening.tapActive) return;
  const int left = SecurePlayerPrefs::Get(GeftChest(opening_.number));
  // The steps left decide what a tap shows, with the last two kept for coins and gems. A count of
  // 5 gives three cards at 5, 4 and 3, then coins at 2 and gems at 1; the tap after that finds 0
  // and shows the summary.
  if (left >= 3) {
    RevealCard();
  } else if (left == 2) {
    RevealCoins();
  } else if (left == 1) {
    RevealGems();
  } else {
    ShowSummary();
  }
  view.opening.counter = std::to_string(SecurePlayerPrefs::Get(GeftChest(opening_.number)));
}

void manager_packs::RevealCard() {
  PackOpeningView& opening = view.opening;
  opening.packOpened = true;
  std::optional<PlayerCard1v1> card = GetRandomCard(players);
  // The step is not used up when no card could be drawn, so a later tap tries again, by which time
  // Update may have refilled an empty list.
  if (!card) {
    LogError("openning_on_chest: GetRandomCard returned null (no available cards).");
    return;
  }
  const int points = rules::DrawCardPoints(Chance());
  RevealedCard shown;
  shown.cardKey = card->id();
  shown.frameIndex = card->def.frameIndex;
  shown.head = card->headSprite;
  shown.name = card->def.displayName;
  shown.pointsText = "+" + std::to_string(points) + "x";
  // A card at the maximum level gets the marker instead of a bar, and its points are shown but not
  // stored.
  if (card->level() > rules::kMaxCardLevel - 1) {
    shown.maxLevelMarker = true;
  } else {
    const auto key = saved_state::CardPoints(card->id());
    SecurePlayerPrefs::Set(key, rules::SaturatingAdd(SecurePlayerPrefs::Get(key), points));
    shown.bar = CardBar(card->hp(), SecurePlayerPrefs::Get(saved_state::CardPointsNeeded(card->id())));
  }
  opening.lastCard = shown;
  opening.lastCardActive = true;
  // The fifth card has its own place in the summary, so it is kept apart from the others, and
  // cart_6 tells the summary to wait for it.
  if (index != 6) {
    opening.summaryCards.push_back(shown);
  } else {
    opening.fifthCard = shown;
    cart_6 = true;
  }
  // The first card of an opening comes with the pack's opening animation and sound; later ones
  // only flip.
  if (one_time) {
    opening.packAnimationMode = 2;
    if (sounds != nullptr) sounds->Play("woodcreak");
    one_time = false;
  } else {
    opening.packAnimationMode = 3;
    if (sounds != nullptr) sounds->Play("cardflip1");
  }
  const auto geft = GeftChest(opening_.number);
  // Lowered in the same save as the added points, so a resumed opening goes on with the next step
  // and does not grant this card again.
  SecurePlayerPrefs::Set(geft, SecurePlayerPrefs::Get(geft) - 1);
  SecurePlayerPrefs::Save();
  ++index;
}

void manager_packs::RevealCoins() {
  index = 2;
  view.opening.coinsText = std::to_string(opening_.coin);
  view.opening.lastCardActive = false;
  progress::AddCoins(opening_.coin);
  const auto geft = GeftChest(opening_.number);
  SecurePlayerPrefs::Set(geft, SecurePlayerPrefs::Get(geft) - 1);
  SecurePlayerPrefs::Save();
  view.opening.packAnimationMode = 4;
  if (sounds != nullptr) sounds->Play("cardflip1");
}

// The last step pays the gems and empties the slot, in the same save.
void manager_packs::RevealGems() {
  view.opening.gemsText = std::to_string(opening_.gem);
  progress::AddGems(opening_.gem);
  const auto geft = GeftChest(opening_.number);
  SecurePlayerPrefs::Set(geft, SecurePlayerPrefs::Get(geft) - 1);
  // Removing the pack key frees the slot for a new pack, and for the gift slot it means the next
  // Start finds nothing to resume.
  SecurePlayerPrefs::Delete(Pack(opening_.number_pack));
  SecurePlayerPrefs::Set(Chest(opening_.number_chest), rules::kChestClose);
  SecurePlayerPrefs::Save();
  view.opening.packAnimationMode = 5;
  if (sounds != nullptr) sounds->Play("cardflip1");
}

void manager_packs::ShowSummary() {
  PackOpeningView& opening = view.opening;
  opening.tapActive = false;
  opening.summaryActive = true;
  // number_gift still holds the step count from the start of this opening, whereas the stored
  // count has reached 0 by now.
  opening.summaryMode = number_gift;
  // cart_6 is passed by value, so clearing it on the next line for the next opening does not
  // affect the running routine.
  StartCoroutine(SummarySteps(number_gift, cart_6));
  cart_6 = false;
}

// The total wait is half a second per step either way. With 7 steps and a fifth card, that card is
// placed after 3 seconds and the close button follows at 3.5; without one, the button also comes
// at 3.5.
Routine manager_packs::SummarySteps(int steps, bool fifth) {
  const float half = 0.5f;
  if (fifth) {
    co_await WaitForSeconds(static_cast<float>(steps - 1) * half);
    view.opening.fifthCardPlace = true;
    co_await WaitForSeconds(half);
  } else {
    co_await WaitForSeconds(static_cast<float>(steps) * half);
  }
  view.opening.closeButton = true;
  view.opening.packAnimationMode = 6;
  view.opening.packVisible = false;
}

std::optional<PlayerCard1v1> manager_packs::GetRandomCard(std::vector<PlayerCard1v1>& from) {
  if (from.empty()) {
    LogError("GetRandomCard: players list is null or empty!");
    return std::nullopt;
  }
  std::vector<rules::DrawCandidate> candidates;
  candidates.reserve(from.size());
  // Candidates are built in the order of the list, so the drawn index fits both.
  for (const PlayerCard1v1& card : from) {
    candidates.push_back(
        {card.def.rarity, SecurePlayerPrefs::Has(saved_state::CardUnlocked(card.id()))});
  }
  const std::optional<std::size_t> chosen = rules::DrawCardIndex(candidates, lockedPenalty, Chance());
  if (!chosen) return std::nullopt;
  // Copied before the erase, which would leave a reference pointing at another card. Erasing keeps
  // the same card from being drawn twice until players is filled again.
  PlayerCard1v1 card = from[*chosen];
  from.erase(from.begin() + static_cast<std::ptrdiff_t>(*chosen));
  return card;
}

void manager_packs::finish_openning_chest() {
  if (sounds != nullptr) sounds->Play("click");
  players.clear();
  // Brings back the cards drawn during this opening, so the next pack chooses from the full list
  // again.
  add_players();
  one_time = true;
  view.opening = {};
  if (managerPlayers != nullptr) managerPlayers->set_setting2();
  Upload();
}

void manager_packs::openshop() {
  view.dialog.active = false;
  view.shopScreen = true;
}

// Grants a random pack to the first free slot and returns its kind, or nothing when all slots are
// taken, in which case no pack is drawn.
std::optional<int> receive_pack::receive_chest() {
  const std::optional<int> slot = progress::FirstFreeSlot();
  if (!slot) {
    SecurePlayerPrefs::Save();
    return std::nullopt;
  }
  rules::GameRandom game;
  const int kind = rules::DrawGrantedKind(random != nullptr ? *random : game);
  SecurePlayerPrefs::Set(saved_state::ReceiveLastChest(), kind);
  // The kind is looked up without a null test, so this relies on DrawGrantedKind returning only
  // kinds that PackKindOf knows.
  SecurePlayerPrefs::Set(Pack(*slot), rules::PackKindOf(kind)->storedName);
  SecurePlayerPrefs::Set(Chest(*slot), rules::kChestClose);
  SecurePlayerPrefs::Save();
  return kind;
}

}  // namespace zelvaro

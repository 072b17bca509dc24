/*
 * Runs the seasonal crown track and a separate promotional gift button, both from stored values.
 * On the track a tier's key marks it as reached and a value of 1 marks its gift as claimed; the
 * first enable creates missing keys from the crown count and builds the view from them, and a
 * claim writes the 1 and rebuilds the rows. For the promotion, one behaviour asks the server and
 * stores its answer, while another polls that value each frame and writes 2 when the gift is
 * taken.
 */
#include "progression/manager_gift_tiket.h"

#include "common/base/JsonRecord.h"
#include "common/base/Log.h"
#include "common/wire/ServiceRecords.h"
#include "engine/GameObject.h"
#include "engine/http/HttpAwait.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "progression/StoreReads.h"
#include "progression/coin_rewie.h"
#include "progression/manager_packs.h"
#include "progression/rules/CrownTrack.h"

namespace zelvaro {

using saved_state::IndexGiftFree;
using saved_state::IndexGiftTiket;

// Replaces only the first golden-row gift, and only in that one season; an empty list has no entry
// 0 and is left alone.
void manager_gift_tiket::Awake() {
  if (progress::Season() == rules::kThreeStarFirstGiftSeason && !list_gifts_tiket.empty()) {
    list_gifts_tiket[0] = "pack3";
  }
}

// The body runs once per object. setting_avalie has to come first, because the slider, the gift
// rows and the scroll position all read the keys it creates.
void manager_gift_tiket::OnEnable() {
  if (!firstEnable_) return;
  firstEnable_ = false;
  setting_avalie();
  number_gift_text_set();
  set_slider();
  set_gifts_tiket();
  set_slider_number_gifts();
  set_ScrollRect();
}

// Crown numbers and ticket texts follow the store every frame, while the gift rows are rebuilt
// only on the first enable and after a claim.
void manager_gift_tiket::Update() { set_slider_number_gifts(); }

// Only missing keys are written, with 0 for reached but unclaimed, so a claimed gift keeps its 1.
// With 3 tiers reached, tiers 1 to 3 get a golden key and a free key each, and a tier 4 without
// keys stays locked.
void manager_gift_tiket::setting_avalie() {
  const std::int32_t s = progress::Season();
  const int reached = rules::ReachedTiers(SecurePlayerPrefs::Get(saved_state::NumberCrown(s)));
  for (int i = 1; i <= reached; ++i) {
    if (!SecurePlayerPrefs::Has(IndexGiftTiket(i, s))) SecurePlayerPrefs::Set(IndexGiftTiket(i, s), 0);
    if (!SecurePlayerPrefs::Has(IndexGiftFree(i, s))) SecurePlayerPrefs::Set(IndexGiftFree(i, s), 0);
  }
  SecurePlayerPrefs::Save();
}

void manager_gift_tiket::number_gift_text_set() {
  view.tierLabels.clear();
  for (int k = 1; k <= rules::kCrownTiers; ++k) view.tierLabels.push_back(std::to_string(k));
}

// Finds the highest tier that has a golden key, without stopping at gaps: keys for 1, 2 and 5 give
// 5. With no keys at all the answer is 1.
int manager_gift_tiket::GetLastValidIndex() const {
  const std::int32_t s = progress::Season();
  int last = 1;
  for (int i = 1; i <= rules::kCrownTiers; ++i) {
    if (SecurePlayerPrefs::Has(IndexGiftTiket(i, s))) last = i;
  }
  return last;
}

void manager_gift_tiket::set_slider() { view.slider = rules::CrownTrackBar(GetLastValidIndex()); }

void manager_gift_tiket::set_ScrollRect() { view.scroll = rules::CrownTrackScroll(GetLastValidIndex()); }

void manager_gift_tiket::set_slider_number_gifts() {
  const std::int32_t s = progress::Season();
  const int crowns = SecurePlayerPrefs::Get(saved_state::NumberCrown(s));
  view.crownBar = rules::CrownsIntoTier(crowns);
  view.crownText = rules::CrownBarText(crowns);
  const bool ticket = progress::HasGoldenTicket();
  view.golden_tiket2 = rules::GoldenTicketTitle(ticket);
  view.golden_tiket = rules::GoldenTicketLine(ticket, s);
  view.index_gift = std::to_string(GetLastValidIndex());
}

// Keys are created whether or not the player holds the ticket, so the ticket is tested separately
// here. A ticket obtained late therefore opens the golden gifts of all tiers reached so far.
bool manager_gift_tiket::HasGiftLeagueKey(int number) const {
  return SecurePlayerPrefs::Has(IndexGiftTiket(number, progress::Season())) &&
         progress::HasGoldenTicket();
}
bool manager_gift_tiket::CheckGiftLeague(int number) const {
  return SecurePlayerPrefs::Get(IndexGiftTiket(number, progress::Season())) == 1;
}
bool manager_gift_tiket::HasGiftLeagueKey2(int number) const {
  return SecurePlayerPrefs::Has(IndexGiftFree(number, progress::Season()));
}
bool manager_gift_tiket::CheckGiftLeague2(int number) const {
  return SecurePlayerPrefs::Get(IndexGiftFree(number, progress::Season())) == 1;
}

namespace {

GiftView ViewOf(const std::string& kind, bool reached, bool claimed, bool goldenRow) {
  GiftView gift;
  gift.gift = rules::ParseGift(kind, goldenRow);
  // Locked is tested before claimed, so a golden gift claimed earlier shows as locked while no
  // ticket is held.
  gift.state = !reached ? GiftViewState::Locked
                        : claimed ? GiftViewState::Claimed : GiftViewState::Claimable;
  if (gift.gift.kind == rules::GiftKind::EvolutionSeason) {
    gift.evolutionMarker = true;
    if (progress::Season() == rules::kEvolutionSeason) {
      gift.evolvedHead = true;
      gift.label = "تکامل نوردل";
    }
  }
  return gift;
}

}  // namespace

void manager_gift_tiket::set_gifts_tiket() {
  view.gifts_tiket.clear();
  view.gifts_free.clear();
  // Tiers count from 1 as in the keys, while the list counts from 0, so tier 1 takes entry 0.
  for (int k = 1; k <= static_cast<int>(list_gifts_tiket.size()); ++k) {
    view.gifts_tiket.push_back(
        ViewOf(list_gifts_tiket[k - 1], HasGiftLeagueKey(k), CheckGiftLeague(k), true));
  }
  for (int k = 1; k <= static_cast<int>(list_gifts_free.size()); ++k) {
    view.gifts_free.push_back(
        ViewOf(list_gifts_free[k - 1], HasGiftLeagueKey2(k), CheckGiftLeague2(k), false));
  }
}

// Only a reached, unclaimed gift is claimed; the view offers no other, and a stale press
// must not pay twice.
void manager_gift_tiket::Claim(const std::string& gift_num, int num, bool goldenRow) {
  const std::int32_t s = progress::Season();
  // The state is read from the store again instead of from the view, which may be older than the
  // last claim.
  const bool reached = goldenRow ? HasGiftLeagueKey(num) : HasGiftLeagueKey2(num);
  const bool claimed = goldenRow ? CheckGiftLeague(num) : CheckGiftLeague2(num);
  const rules::Gift gift = rules::ParseGift(gift_num, goldenRow);
  if (reached && !claimed && gift.kind != rules::GiftKind::Unknown) {
    coin_rewie* panel = gift.kind == rules::GiftKind::Coin   ? rewie_coin
                        : gift.kind == rules::GiftKind::Gem ? rewie_gem
                        : gift.kind == rules::GiftKind::EvolutionSeason ? rewie_evolution
                                                                        : nullptr;
    // Showing the panel is what pays: coin_rewie draws and adds the reward in its own OnEnable, so
    // no amount appears here.
    if (panel != nullptr) panel->gameObject().SetActive(true);
    if (gift.kind == rules::GiftKind::Pack && managerPacks != nullptr) {
      managerPacks->OpenGiftPack(gift.packStars);
    }
    view.coinPanel = gift.kind == rules::GiftKind::Coin;
    view.gemPanel = gift.kind == rules::GiftKind::Gem;
    view.evolutionPanel = gift.kind == rules::GiftKind::EvolutionSeason;
    // The mark must be written before set_gifts_tiket below, or the rebuilt row would still offer
    // the gift.
    SecurePlayerPrefs::Set(goldenRow ? IndexGiftTiket(num, s) : IndexGiftFree(num, s), 1);
  }
  // Runs for a refused press as well, which brings an outdated row back in line with the store.
  // For the season gift, this save is also the one that keeps what its panel wrote.
  set_gifts_tiket();
  SecurePlayerPrefs::Save();
  if (FullProfileSenderV2 != nullptr) FullProfileSenderV2->Force();
}

void manager_gift_tiket::set_button_climb(const std::string& gift_num, int num) {
  Claim(gift_num, num, true);
}

void manager_gift_tiket::set_button_climb2(const std::string& gift_num, int num) {
  Claim(gift_num, num, false);
}

void recive_gift_mili::Start() {
  // Any stored value stops the request, including the 2 written when the gift is taken.
  if (PlayerPrefs::Has(plain_settings::ReciveGiftMili())) return;
  StartCoroutine(Ask());
}

// A failed request, an unreadable answer and a switched-off gift all leave the key absent, so the
// next start asks again.
Routine recive_gift_mili::Ask() {
  auto request = HttpRequest::Get(apiUrl);
  request->SetTimeoutSeconds(requestTimeout);
  HttpRequest& answer = co_await SendHttp(request);
  if (answer.outcome() != HttpOutcome::Success) {
    LogWarning("[recive_gift_mili] request failed: " + answer.error());
    co_return;
  }
  Result<wire::GameOnlineModeResponse1> read =
      FromJsonText<wire::GameOnlineModeResponse1>(answer.response_body());
  if (!read.ok()) {
    LogWarning("[recive_gift_mili] unreadable answer: " + read.error().message);
    co_return;
  }
  if (read.value().enabled == 0) {
    LogInfo("[recive_gift_mili] gift switched off");
    co_return;
  }
  // Checked again because frames pass while the request is pending; a value stored meanwhile must
  // not be overwritten by the answer.
  if (!PlayerPrefs::Has(plain_settings::ReciveGiftMili())) {
    PlayerPrefs::Set(plain_settings::ReciveGiftMili(), read.value().manager_mili_gift);
    PlayerPrefs::Save();
  }
}

void manager_mili_gift::Update() {
  giftButtonActive = PlayerPrefs::Has(plain_settings::ReciveGiftMili()) &&
                     PlayerPrefs::Get(plain_settings::ReciveGiftMili()) == 1;
  // SetActive is called only when the wanted state differs from the current one, not on every
  // frame.
  if (recive_gift_mili_obj != nullptr && recive_gift_mili_obj->activeSelf() != giftButtonActive) {
    recive_gift_mili_obj->SetActive(giftButtonActive);
  }
}

void manager_mili_gift::recive_gift_mili() {
  // With 2 stored, the next Update hides the button, and since the key still exists
  // recive_gift_mili asks no more. It is saved before the link opens, so the choice is kept even
  // if the player does not come back from the browser.
  PlayerPrefs::Set(plain_settings::ReciveGiftMili(), 2);
  PlayerPrefs::Save();
  openedUrl = giftPageUrl;
  if (openLink) openLink(giftPageUrl);
}

}  // namespace zelvaro

/*
 * Runs every panel change as a coroutine built from three shared sequences: Open, Close and
 * ShopAfter. The public methods only choose the panel, its animator, the delay and whether the
 * header block is switched along with it. A panel's open and close calls must pass the same header
 * choice, or the header would stay hidden or appear too early.
 */
#include "shell/opening_animation.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"

namespace zelvaro {
namespace {

constexpr const char* kMode = "mode";

void SetMode(Animator* animator, int mode) {
  if (animator != nullptr) animator->SetInteger(kMode, mode);
}

void Show(GameObject* object, bool shown) {
  if (object != nullptr && object->activeSelf() != shown) object->SetActive(shown);
}

bool IsOpen(const GameObject* panel) { return panel != nullptr && panel->activeSelf(); }

}  // namespace

// Polling the panels also catches those switched on or off by other code.
void opening_animation::Update() {
  gift_golden_tiket_opened = IsOpen(gift_golden_tiket);
  shop_opened = IsOpen(shop);
  players_opened = IsOpen(players);
  liges_opened = IsOpen(liges);
}

Routine opening_animation::Open(GameObject* panel, Animator* animator, float delay, Header header) {
  SetMode(canvas2, 1);
  co_await WaitForSecondsRealtime(delay);
  Show(panel, true);
  // Close leaves this animator at 1, so it has to be set back to 0 once the panel is shown again.
  SetMode(animator, 0);
  if (header == Header::Toggle) Show(user_obj, false);
}

// The panel stays active through the delay so that its leaving motion can be seen.
Routine opening_animation::Close(GameObject* panel, Animator* animator, float delay, Header header) {
  SetMode(animator, 1);
  co_await WaitForSecondsRealtime(delay);
  Show(panel, false);
  SetMode(canvas2, 0);
  if (header == Header::Toggle) Show(user_obj, true);
}

// Leaves canvas2 alone: opening the first panel already sent the menu away, and close_shop brings
// it back later. The header returns here because the shop is opened and closed with Header::Keep.
Routine opening_animation::ShopAfter(GameObject* panel, Animator* animator, Header header) {
  SetMode(animator, 1);
  co_await WaitForSecondsRealtime(kOpenDelay);
  Show(panel, false);
  if (header == Header::Toggle) Show(user_obj, true);
  Show(shop, true);
  SetMode(shop_anim, 0);
}

void opening_animation::open_gift_golden_tiket() {
  StartCoroutine(Open(gift_golden_tiket, gift_golden_tiket_animation, kOpenDelay, Header::Toggle));
}
void opening_animation::close_gift_golden_tiket() {
  StartCoroutine(Close(gift_golden_tiket, gift_golden_tiket_animation, kOpenDelay, Header::Toggle));
}
void opening_animation::open_shop() {
  StartCoroutine(Open(shop, shop_anim, kOpenDelay, Header::Keep));
}
void opening_animation::close_shop() {
  StartCoroutine(Close(shop, shop_anim, kShortCloseDelay, Header::Keep));
}
void opening_animation::open_liges() {
  StartCoroutine(Open(liges, liges_anim, kOpenDelay, Header::Keep));
}
void opening_animation::close_liges() {
  StartCoroutine(Close(liges, liges_anim, kOpenDelay, Header::Keep));
}
void opening_animation::open_players() {
  StartCoroutine(Open(players, players_anim, kOpenDelay, Header::Keep));
}
void opening_animation::close_players() {
  StartCoroutine(Close(players, players_anim, kShortCloseDelay, Header::Keep));
}
void opening_animation::open_matching() {
  StartCoroutine(Open(matching, matching_anim, kOpenDelay, Header::Keep));
}
void opening_animation::close_matching() {
  StartCoroutine(Close(matching, matching_anim, kOpenDelay, Header::Keep));
}

// At most one panel is sent away, tested in the order gift, players, leagues. Only the gift
// toggles the header, matching how it was opened.
void opening_animation::open_shop_whith_ui() {
  if (IsOpen(gift_golden_tiket)) {
    StartCoroutine(ShopAfter(gift_golden_tiket, gift_golden_tiket_animation, Header::Toggle));
  } else if (IsOpen(players)) {
    StartCoroutine(ShopAfter(players, players_anim, Header::Keep));
  } else if (IsOpen(liges)) {
    StartCoroutine(ShopAfter(liges, liges_anim, Header::Keep));
  } else {
    open_shop();
  }
}

}  // namespace zelvaro

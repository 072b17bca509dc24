/*
 * Turns touches, keys and controller buttons into calls on the local avatar. Update searches for
 * that avatar and, once it is found, subscribes the touch areas a single time; the key listener
 * instead lives from OnEnable to OnDisable. Movement is kept as state: the pad and key handlers
 * write touchDir_ and the held-key counters, Refresh picks one direction from them, and SwitchTo
 * turns it into the avatar's input and the pad's highlight. Jump, kicks, freeze and emotes keep no
 * such state and are sent once, on the press.
 */
#include "match/screen/PlayerButtonsHandler.h"

#include <algorithm>

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TouchArea.h"
#include "match/EmoteSet.h"
#include "match/PlayerMovement.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {
namespace {

enum class KeyRole { None, MoveLeft, MoveRight, Jump, HighKick, GroundKick, Freeze };

// Several keys share one role, which is why OnKey counts the held move keys instead of keeping a
// flag for each side.
KeyRole RoleOf(Key key) {
  switch (key) {
    case Key::A: case Key::Left: case Key::PadLeft: return KeyRole::MoveLeft;
    case Key::D: case Key::Right: case Key::PadRight: return KeyRole::MoveRight;
    case Key::W: case Key::Up: case Key::Space: case Key::PadSouth: return KeyRole::Jump;
    case Key::J: case Key::PadWest: return KeyRole::HighKick;
    case Key::K: case Key::PadEast: return KeyRole::GroundKick;
    case Key::F: case Key::PadNorth: return KeyRole::Freeze;
    default: return KeyRole::None;
  }
}

// Keys 1 to 4 send the emotes in the order of the screen's emote buttons; -1 for other keys.
int EmoteOf(Key key) {
  switch (key) {
    case Key::Digit1: return 0;
    case Key::Digit2: return 1;
    case Key::Digit3: return 2;
    case Key::Digit4: return 3;
    default: return -1;
  }
}

}  // namespace

void PlayerButtonsHandler::Show(ObjectRef<GameObject>& effect, bool shown) {
  if (effect) effect->SetActive(shown);
}

void PlayerButtonsHandler::Start() {
  for (ObjectRef<GameObject>* effect : {&moveLeftEffect, &moveRightEffect, &jumpButtonEffect,
                                        &shootButtonEffect, &shootButtonUEffect}) {
    Show(*effect, false);
  }
}

void PlayerButtonsHandler::Update() {
  // Wire must run only once: a second run would subscribe every handler again, and one tap would
  // then act twice.
  if (buttonsAreSet) return;
  for (PlayerMovement* candidate : FindObjectsOfType<PlayerMovement>()) {
    if (!candidate->isLocalPlayer()) continue;
    localPlayer = candidate;
    Wire();
    buttonsAreSet = true;
    return;
  }
}

void PlayerButtonsHandler::OnEnable() {
  keyListener_ = gameObject().app().Service<KeyInput>().AddKeyListener(
      [this](const KeyEvent& event) { OnKey(event); });
}

void PlayerButtonsHandler::OnDisable() {
  gameObject().app().Service<KeyInput>().RemoveListener(keyListener_);
  keyListener_ = 0;
  // A key let go while the listener is off never reaches OnKey, so the held state is dropped here;
  // otherwise the avatar would go on running.
  ReleaseAll();
}

void PlayerButtonsHandler::OnApplicationFocus(bool focused) {
  if (!focused) ReleaseAll();
}

void PlayerButtonsHandler::Wire() {
  // Read once, at wiring. Both the direction of a press and the choice of highlight depend on it.
  iAmP1 = PlayerPrefs::Get(plain_settings::ChoisePlOnline()) == "player1";
  if (moveButton) {
    moveButton->onPointerDown.Subscribe([this](const TouchEvent& e) { OnMovePointer(e); });
    // Dragging shares the press handler, so a thumb can slide across the middle and turn the
    // avatar without lifting.
    moveButton->onDrag.Subscribe([this](const TouchEvent& e) { OnMovePointer(e); });
    auto stop = [this](const TouchEvent&) {
      touchDir_ = MoveDir::None;
      Refresh();
    };
    moveButton->onPointerUp.Subscribe(stop);
    moveButton->onPointerExit.Subscribe(stop);
  }
  if (jumpButton) WireButton(*jumpButton, jumpButtonEffect, &PlayerButtonsHandler::Jump);
  if (shootButton) WireButton(*shootButton, shootButtonEffect, &PlayerButtonsHandler::HighKick);
  if (shootButtonU) {
    WireButton(*shootButtonU, shootButtonUEffect, &PlayerButtonsHandler::GroundKick);
  }
}

void PlayerButtonsHandler::WireButton(TouchArea& area, ObjectRef<GameObject>& effect,
                                      void (PlayerButtonsHandler::*press)()) {
  // The lambdas outlive this call, so they keep the address of the effect field rather than of the
  // local parameter, and each press uses whatever object the field refers to at that moment.
  ObjectRef<GameObject>* shown = &effect;
  area.onPointerDown.Subscribe([this, shown, press](const TouchEvent&) {
    Show(*shown, true);
    (this->*press)();
  });
  // Letting go only hides the highlight; the action itself was already sent on the press.
  auto hide = [shown](const TouchEvent&) { Show(*shown, false); };
  area.onPointerUp.Subscribe(hide);
  area.onPointerExit.Subscribe(hide);
}

MoveDir PlayerButtonsHandler::DirectionFromPointer(Vector2 screenPosition) const {
  if (!moveButton) return MoveDir::None;
  const RectF rect = RectTransform::Of(moveButton->gameObject()).screenRect();
  if (rect.width <= 0 || rect.height <= 0) return MoveDir::None;
  // For a pad at x 100 with width 300 the middle is 250: a touch at 260 is the right half, giving
  // Right for player 1 and Left for side 2, whose picture is mirrored. The exact middle counts as
  // right.
  const bool rightHalf = screenPosition.x - (rect.x + rect.width / 2) >= 0;
  return rightHalf == iAmP1 ? MoveDir::Right : MoveDir::Left;
}

void PlayerButtonsHandler::OnMovePointer(const TouchEvent& event) {
  const RectF rect = RectTransform::Of(moveButton->gameObject()).screenRect();
  const Vector2 at = event.screenPosition;
  const bool inside = at.x >= rect.x && at.x <= rect.x + rect.width && at.y >= rect.y &&
                      at.y <= rect.y + rect.height;
  // A drag that leaves the rectangle clears the touch direction, and Refresh then falls back to a
  // move key if one is held. The edges still count as inside.
  touchDir_ = inside ? DirectionFromPointer(at) : MoveDir::None;
  Refresh();
}

void PlayerButtonsHandler::OnKey(const KeyEvent& event) {
  // A held key's repeats would raise the counters several times against a single release, and
  // would send jumps and kicks again.
  if (event.repeat) return;
  if (const int emote = EmoteOf(event.key); emote >= 0) {
    // Handled before the wiring check below, so an emote key pressed too early still reaches the
    // warning in OnEmoteButton.
    if (event.down) OnEmoteButton(std::string(kEmotes[static_cast<std::size_t>(emote)].name));
    return;
  }
  if (!buttonsAreSet) return;
  const KeyRole role = RoleOf(event.key);
  const int step = event.down ? 1 : -1;
  switch (role) {
    case KeyRole::MoveLeft:
    case KeyRole::MoveRight: {
      int& held = role == KeyRole::MoveRight ? keysRight_ : keysLeft_;
      // With A and Left both down the count is 2, and releasing one leaves 1, so the avatar keeps
      // moving. The floor of 0 absorbs the release of a key whose press ReleaseAll has already
      // cleared.
      held = std::max(0, held + step);
      if (event.down) lastKeyRight_ = role == KeyRole::MoveRight;
      Refresh();
      return;
    }
    case KeyRole::Jump:
      Show(jumpButtonEffect, event.down);
      if (event.down) Jump();
      return;
    case KeyRole::HighKick:
      Show(shootButtonEffect, event.down);
      if (event.down) HighKick();
      return;
    case KeyRole::GroundKick:
      Show(shootButtonUEffect, event.down);
      if (event.down) GroundKick();
      return;
    case KeyRole::Freeze:
      if (event.down) set_evulotion_button(std::string(saved_state::kEvolutionCardKey));
      return;
    case KeyRole::None: return;
  }
}

// The pad's touch first; else the move key pressed last of those held, as a press on that half.
void PlayerButtonsHandler::Refresh() {
  MoveDir keyDir = MoveDir::None;
  if (keysLeft_ > 0 || keysRight_ > 0) {
    // Hold A, then press D: lastKeyRight_ makes right win. Release D and keysRight_ drops to 0, so
    // the still held A takes over without a new press.
    const bool right = keysRight_ > 0 && (keysLeft_ == 0 || lastKeyRight_);
    keyDir = right == iAmP1 ? MoveDir::Right : MoveDir::Left;
  }
  SwitchTo(touchDir_ != MoveDir::None ? touchDir_ : keyDir);
}

void PlayerButtonsHandler::SwitchTo(MoveDir newDir) {
  if (newDir == activeDir) return;
  PlayerMovement* player = localPlayer.get();
  // With newDir None neither branch below sets the input, so this reset is what stops the avatar.
  if (activeDir != MoveDir::None && player) player->horizontalInput = 0;
  Show(moveLeftEffect, false);
  Show(moveRightEffect, false);
  if (newDir == MoveDir::Right) {
    if (player) player->horizontalInput = 1;
    // MoveDir is in world terms but the highlight marks a half of the pad: on side 2 moving Right
    // comes from a press on the left half.
    Show(iAmP1 ? moveRightEffect : moveLeftEffect, true);
  } else if (newDir == MoveDir::Left) {
    if (player) player->horizontalInput = -1;
    Show(iAmP1 ? moveLeftEffect : moveRightEffect, true);
  }
  activeDir = newDir;
}

void PlayerButtonsHandler::ReleaseAll() {
  // The touch and the counters are cleared along with the direction, or the next Refresh would
  // bring the old movement back.
  touchDir_ = MoveDir::None;
  keysLeft_ = keysRight_ = 0;
  SwitchTo(MoveDir::None);
  for (ObjectRef<GameObject>* effect : {&jumpButtonEffect, &shootButtonEffect, &shootButtonUEffect}) {
    Show(*effect, false);
  }
}

void PlayerButtonsHandler::Jump() {
  if (localPlayer && localPlayer->isLocalPlayer()) localPlayer->JumpButton();
}

void PlayerButtonsHandler::HighKick() {
  if (localPlayer) localPlayer->shootButton();
}

void PlayerButtonsHandler::GroundKick() {
  if (localPlayer) localPlayer->GroundShootButton();
}

void PlayerButtonsHandler::OnEmoteButton(const std::string& emoteName) {
  if (!localPlayer) {
    LogWarning("Local player not found for emote!");
    return;
  }
  localPlayer->SendEmote(emoteName);
}

void PlayerButtonsHandler::set_evulotion_button(const std::string& player) {
  if (SecurePlayerPrefs::Get(saved_state::CardEvolution(player)) != "on") return;
  if (player != saved_state::kEvolutionCardKey) return;
  if (!localPlayer || !localPlayer->isLocalPlayer()) return;
  localPlayer->FreezeOpponentButton();
  // Stamped only after the freeze call, so a press turned away by the checks above leaves the
  // cooldown fill as it was.
  freezeSentAt = Time::time();
}

}  // namespace zelvaro

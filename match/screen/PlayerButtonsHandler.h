#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/ObjectRef.h"
#include "engine/input/KeyInput.h"

namespace zelvaro {

class GameObject;
class PlayerMovement;
class TouchArea;
struct TouchEvent;

// The move pad's direction in world terms.
enum class MoveDir { None = 0, Left = 1, Right = 2 };

// The match screen's control panel on the phone: it waits for the local player's avatar, then
// wires the move pad, jump, high-kick and ground-kick touch areas to it, each with a highlight
// shown while held. The keyboard and game controller keys press the same operations: a move key
// is a press on that half of the pad (so side 2's mirrored screen turns it round alike), and
// the pad's touch wins while both are held; keys 1 to 4 press the emote buttons. Losing focus
// releases everything held.
class PlayerButtonsHandler : public Behaviour {
 public:
  ObjectRef<TouchArea> moveButton;
  ObjectRef<TouchArea> jumpButton;
  ObjectRef<TouchArea> shootButton;   // high kick
  ObjectRef<TouchArea> shootButtonU;  // ground kick
  ObjectRef<GameObject> moveLeftEffect;
  ObjectRef<GameObject> moveRightEffect;
  ObjectRef<GameObject> jumpButtonEffect;
  ObjectRef<GameObject> shootButtonEffect;
  ObjectRef<GameObject> shootButtonUEffect;
  ObjectRef<PlayerMovement> localPlayer;
  bool buttonsAreSet = false;
  double freezeSentAt = -1e9;  // game time the freeze was last sent (the button's cooldown fill)
  bool iAmP1 = true;
  MoveDir activeDir = MoveDir::None;

  // The freeze-power button: sends the freeze only for the power card with its evolution on.
  void set_evulotion_button(const std::string& player);

  // An emote button (and keys 1 to 4): sends the emote for the local avatar; before the avatar
  // exists it only warns "Local player not found for emote!".
  void OnEmoteButton(const std::string& emoteName);

  // The direction a press at a screen point gives on the pad (None without a pad rectangle).
  MoveDir DirectionFromPointer(Vector2 screenPosition) const;
  // Moves the avatar in newDir; every pad and key change ends here.
  void SwitchTo(MoveDir newDir);
  // Releases every held control: input 0, every highlight hidden.
  void ReleaseAll();

  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationFocus(bool focused) override;

 private:
  void Wire();
  void WireButton(TouchArea& area, ObjectRef<GameObject>& effect, void (PlayerButtonsHandler::*press)());
  void OnMovePointer(const TouchEvent& event);
  void OnKey(const KeyEvent& event);
  void Refresh();
  void Jump();
  void HighKick();
  void GroundKick();
  static void Show(ObjectRef<GameObject>& effect, bool shown);

  MoveDir touchDir_ = MoveDir::None;
  int keysLeft_ = 0;   // screen-left move keys held
  int keysRight_ = 0;  // screen-right move keys held
  bool lastKeyRight_ = false;
  int keyListener_ = 0;
};

}  // namespace zelvaro

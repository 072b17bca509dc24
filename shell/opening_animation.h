#pragma once

// Opens and closes the menu's panels (golden-ticket gift, coin shop, leagues, cards, the search
// for an opponent). Every animator is driven through its integer "mode": 1 plays the closing or
// leaving motion, 0 the shown state. Opening a panel first sends the menu itself away (canvas2),
// then after a real-time delay shows the panel; closing sends the panel away, then after the
// delay hides it and brings the menu back. The delays are real seconds, so a panel still opens
// while game time stands still.

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace zelvaro {

class Animator;
class GameObject;

class opening_animation : public Behaviour {
 public:
  Animator* canvas2 = nullptr;  // the menu's main animator
  GameObject* gift_golden_tiket = nullptr;
  GameObject* shop = nullptr;
  GameObject* players = nullptr;
  GameObject* liges = nullptr;
  GameObject* matching = nullptr;
  Animator* gift_golden_tiket_animation = nullptr;
  Animator* shop_anim = nullptr;
  Animator* players_anim = nullptr;
  Animator* liges_anim = nullptr;
  Animator* matching_anim = nullptr;
  GameObject* user_obj = nullptr;  // the header block
  // Whether each panel is active, copied every frame.
  bool gift_golden_tiket_opened = false;
  bool shop_opened = false;
  bool players_opened = false;
  bool liges_opened = false;

  // Seconds between the leaving motion and the change it leads to.
  static constexpr float kOpenDelay = 0.6f;
  static constexpr float kShortCloseDelay = 0.5f;  // the shop and the cards close faster

  void Update() override;

  void open_gift_golden_tiket();
  void close_gift_golden_tiket();
  void open_shop();
  void close_shop();
  void open_liges();
  void close_liges();
  void open_players();
  void close_players();
  void open_matching();
  void close_matching();
  // The shop from whichever panel is open (that panel leaves first); with none open, open_shop.
  void open_shop_whith_ui();

 private:
  enum class Header { Keep, Toggle };
  Routine Open(GameObject* panel, Animator* animator, float delay, Header header);
  Routine Close(GameObject* panel, Animator* animator, float delay, Header header);
  Routine ShopAfter(GameObject* panel, Animator* animator, Header header);
};

}  // namespace zelvaro

#pragma once

#include "engine/Behaviour.h"
#include "progression/WidgetFields.h"

namespace zelvaro {

enum class ShopAction { None, Buy, TooFewGems };

// The exchange dialog of the coin shop (img).
struct CoinShopDialogView {
  bool active = false;
  std::string title;    // "خرید {coins} سکه"
  TextField price;      // "number_buy_coin2", white or red
  ShopAction action = ShopAction::None;  // what "button_buy_coin" does
  int coins = 0, gems = 0;
};

// The coin shop: five offers of coins for gems.
class manegr_shop : public Behaviour {
 public:
  CoinShopDialogView img;

  void buy_coins(int coin);
  void buy_sabz(int coin, int gem);
  void buy_red();
};

}  // namespace zelvaro

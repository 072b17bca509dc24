#pragma once

// The coin shop as widgets: the five offers of coins for gems and the exchange dialog (img)
// with its title, its price "number_buy_coin2" and its button "button_buy_coin". The
// CoinShopPanel behaviour copies manegr_shop's dialog view into it every frame.
//
// Pressable names: "ShopOffer300", "ShopOffer650", "ShopOffer1500", "ShopOffer2500",
// "ShopOffer5000", "button_buy_coin", "ShopDialogClose", "CoinShopClose".

#include <functional>

#include "engine/Behaviour.h"
#include "progression/PanelKit.h"

namespace zelvaro {

class manegr_shop;

class CoinShopPanel : public Behaviour {
 public:
  manegr_shop* shop = nullptr;
  std::function<void()> onClose;  // the close button; unset, it just hides the shop

  void LateUpdate() override;
  // Shows the shop with the opening motion.
  void Open();

 private:
  friend CoinShopPanel& BuildCoinShopPanel(const PanelKit&, GameObject&, manegr_shop&);
  GameObject* dialog_ = nullptr;
  Text *title_ = nullptr, *price_ = nullptr;
  bool wasActive_ = false;
};

CoinShopPanel& BuildCoinShopPanel(const PanelKit& kit, GameObject& parent, manegr_shop& shop);

}  // namespace zelvaro

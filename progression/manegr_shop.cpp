#include "progression/manegr_shop.h"

#include "persistence/SecurePlayerPrefs.h"
#include "progression/StoreReads.h"
#include "progression/rules/Economy.h"

namespace zelvaro {

void manegr_shop::buy_coins(int coin) {
  img.active = true;
  img.title = "خرید " + std::to_string(coin) + " سکه";
  const std::optional<int> price = rules::CoinOfferPrice(coin);
  if (!price) {
    img.action = ShopAction::None;
    return;
  }
  const bool enough = progress::Gems() >= *price;
  img.price = {std::to_string(*price), enough ? kWhite : kRed, true};
  img.action = enough ? ShopAction::Buy : ShopAction::TooFewGems;
  img.coins = coin;
  img.gems = *price;
}

// Pays only what the dialog priced, and only with the gems at hand: a press that no longer
// matches the balance closes the dialog and changes nothing.
void manegr_shop::buy_sabz(int coin, int gem) {
  const std::optional<int> price = rules::CoinOfferPrice(coin);
  if (price && *price == gem && progress::Gems() >= gem) {
    progress::AddCoins(coin);
    progress::AddGems(-std::int64_t{gem});
  }
  img.active = false;
  SecurePlayerPrefs::Save();
}

void manegr_shop::buy_red() { img.active = false; }

}  // namespace zelvaro

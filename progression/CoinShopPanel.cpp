/*
 * Builds the coin shop's widget tree once and then keeps it in step with the shop object. Offer
 * cards and dialog buttons call into manegr_shop, and LateUpdate copies the dialog view held by
 * that shop back into the widgets. The panel keeps the shop by pointer, and the press handlers go
 * through that pointer, so the shop must outlive the panel.
 */
#include "progression/CoinShopPanel.h"

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetKit.h"
#include "progression/manegr_shop.h"
#include "progression/rules/Economy.h"

namespace zelvaro {

namespace {

constexpr float kOfferWidth = 320, kOfferHeight = 420, kOfferGap = 24;

}  // namespace

CoinShopPanel& BuildCoinShopPanel(const PanelKit& kit, GameObject& parent, manegr_shop& shop) {
  GameObject* screen = ui::CreateStretched("Canvas4", parent);
  ui::AddImage(*screen, kit.look.shade);
  auto* panel = screen->AddComponent<CoinShopPanel>();
  panel->shop = &shop;
  // Five cards of 320 and four gaps of 24 take 1696; 120 more for the margins makes 1816. The loop
  // below follows kCoinOffers, so a different number of offers needs a change here too.
  const float width = 5 * kOfferWidth + 4 * kOfferGap + 120;
  GameObject* box = Box(kit, *screen, "CoinShop", {{0.5f, 0.5f}, {0, 0}, {width, 700}});
  Label(kit, *box, "CoinShopTitle", {{1, 1}, {-60, -30}, {800, 90}}, kit.look.title,
        TextAnchor::MiddleRight, "فروشگاه سکه");
  PressButton(kit, *box, "CoinShopClose", "بستن", {{0, 1}, {60, -30}, {220, 100}}, ButtonKind::Secondary,
              [screen, panel] {
                // onClose is read at the press, so a callback set after building still takes
                // effect.
                panel->onClose ? panel->onClose() : screen->SetActive(false);
              });
  for (int i = 0; i < static_cast<int>(rules::kCoinOffers.size()); ++i) {
    const rules::CoinOffer offer = rules::kCoinOffers[i];
    const std::string coins = std::to_string(offer.coins);
    GameObject* card = Box(kit, *box, "ShopOffer" + coins,
                           FromRight(i, kOfferWidth, kOfferHeight, kOfferGap, -160, 60));
    // The offer is captured by value because the loop's own copy is gone by the time of a press.
    MakePressable(*card, [panel, offer] { panel->shop->buy_coins(offer.coins); });
    Picture(kit, *card, "Coin", "coin", {{0.5f, 1}, {0, -30}, {150, 150}});
    TextStyle amount = kit.look.title;
    amount.color = kit.look.coin;
    Label(kit, *card, "Coins", {{0.5f, 1}, {0, -190}, {290, 80}}, amount, TextAnchor::MiddleCenter,
          coins + " سکه");
    GameObject* price = &Fill(*card, "Price", {{0.5f, 0}, {0, 30}, {260, 96}}, kit.look.panelEdge)->gameObject();
    Picture(kit, *price, "Gem", "gem", {{1, 0.5f}, {-12, 0}, {72, 72}});
    Label(kit, *price, "Gems", {{0, 0.5f}, {12, 0}, {150, 80}}, kit.look.button, TextAnchor::MiddleCenter,
          std::to_string(offer.gems));
  }

  // The exchange dialog.
  GameObject* shade = ui::CreateStretched("imgShade", *screen);
  ui::AddImage(*shade, kit.look.shade);
  panel->dialog_ = Box(kit, *shade, "img", {{0.5f, 0.5f}, {0, 0}, {900, 520}});
  GameObject& dialog = *panel->dialog_;
  panel->title_ = Label(kit, dialog, "title", {{0.5f, 1}, {0, -40}, {800, 90}}, kit.look.title);
  Picture(kit, dialog, "Gem", "gem", {{0.5f, 0.5f}, {90, 20}, {110, 110}});
  panel->price_ = Label(kit, dialog, "number_buy_coin2", {{0.5f, 0.5f}, {-60, 20}, {180, 100}},
                        kit.look.title);
  PressButton(kit, dialog, "button_buy_coin", "خرید", {{1, 0}, {-60, 50}, {360, 120}}, ButtonKind::Primary,
              [panel] {
                manegr_shop& s = *panel->shop;
                // One button serves two kinds of dialog: Buy spends what the view holds at the
                // press, while other actions just make the same call as the close button.
                if (s.img.action == ShopAction::Buy) {
                  s.buy_sabz(s.img.coins, s.img.gems);
                } else {
                  s.buy_red();
                }
              });
  PressButton(kit, dialog, "ShopDialogClose", "بستن", {{0, 0}, {60, 50}, {280, 120}}, ButtonKind::Secondary,
              [panel] { panel->shop->buy_red(); });
  panel->LateUpdate();
  return *panel;
}

void CoinShopPanel::Open() { OpenPanel(*this, gameObject()); }

void CoinShopPanel::LateUpdate() {
  if (shop == nullptr) return;
  const CoinShopDialogView& shown = shop->img;
  // The parent is the full-screen shade, so hiding it takes the dialog away as well.
  SetShown(dialog_->parent(), shown.active);
  // Compares with the previous frame so the motion starts once per showing; updating wasActive_
  // before this test would hide the change.
  if (shown.active && !wasActive_) OpenPanel(*this, *dialog_);
  wasActive_ = shown.active;
  SetText(title_, shown.title);
  SetText(price_, shown.price.text);
  SetTextColor(price_, shown.price.color);
}

}  // namespace zelvaro

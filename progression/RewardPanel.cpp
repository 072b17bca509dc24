/*
 * Assembles a reward panel and keeps it in step with the coin_rewie component on the same root
 * object. The name picks the picture, title, amount colour and widget names at build time;
 * afterwards RewardPanel copies the component's text and head flag to the widgets every frame. The
 * close button only deactivates the root, so the same panel can be shown again.
 */
#include "progression/RewardPanel.h"

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetKit.h"
#include "progression/coin_rewie.h"

namespace zelvaro {

namespace {

// Opens its panel with the motion each time the panel is shown.
class RewardOpening : public Behaviour {
 public:
  void OnEnable() override { OpenPanel(*this, gameObject()); }
};

// A name that matches neither case gets the coin, which is how "rewie_coin" is served.
const char* PictureOf(const std::string& name) {
  if (name == "rewie_gem") return "gem";
  if (name == "rewie_evolution_season") return "nordel_idle";
  return "coin";
}

}  // namespace

coin_rewie& BuildRewardPanel(const PanelKit& kit, GameObject& parent, const std::string& name) {
  // The named object is the shade over the screen, so showing it shows the panel on it.
  GameObject* root = ui::CreateStretched(name, parent);
  ui::AddImage(*root, kit.look.shade);
  root->AddComponent<CanvasGroup>();
  // Hidden before the behaviours are attached below, so that adding them does not count as a
  // showing and the opening motion waits for a real one.
  root->SetActive(false);
  GameObject* box = Box(kit, *root, name + "Panel", {{0.5f, 0.5f}, {0, 0}, {760, 620}});
  Label(kit, *box, "Title", {{0.5f, 1}, {0, -36}, {680, 90}}, kit.look.title, TextAnchor::MiddleCenter,
        name == "rewie_evolution_season" ? "تکامل نوردل" : "جایزه");
  Image* picture = Picture(kit, *box, "Picture", PictureOf(name), {{0.5f, 0.5f}, {0, 40}, {200, 200}});
  TextStyle value = kit.look.title;
  value.color = name == "rewie_gem" ? kit.look.gem : kit.look.coin;
  value.outlineWidth = 4;
  value.outlineColor = kit.look.panelEdge;
  Text* amount = Label(kit, *box, name == "rewie_gem" ? "gem_value" : "coin_value",
                       {{0.5f, 0}, {0, 170}, {400, 90}}, value);
  PressButton(kit, *box, name + "Close", "گرفتم", {{0.5f, 0}, {0, 40}, {320, 120}}, ButtonKind::Primary,
              [root] { root->SetActive(false); });
  auto* panel = root->AddComponent<RewardPanel>();
  panel->value_ = amount;
  // Only the evolution panel hands over its picture to be switched on and off; for the other
  // rewards the pointer stays null and the picture remains visible.
  panel->evolutionHead_ = name == "rewie_evolution_season" ? picture : nullptr;
  root->AddComponent<RewardOpening>();
  auto* reward = root->AddComponent<coin_rewie>();
  // LateUpdate uses this link without a null test, so it has to be set before the panel is first
  // shown.
  panel->reward = reward;
  return *reward;
}

void RewardPanel::LateUpdate() {
  SetText(value_, reward->valueText);
  if (evolutionHead_ != nullptr) SetShown(&evolutionHead_->gameObject(), reward->evolutionHeadShown);
}

}  // namespace zelvaro

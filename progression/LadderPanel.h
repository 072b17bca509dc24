#pragma once

// The ladder screen as widgets: the league header, the bar, three rows of step markers, the
// eighteen league gifts, the golden-step texts and the last five matches. The LadderPanel
// behaviour copies manager_liges' and manager_maches' views into it every frame.
//
// Pressable names: "LeagueGift1".."LeagueGift18" (claim).

#include <array>

#include "engine/Behaviour.h"
#include "progression/LadderScreenView.h"
#include "progression/PanelKit.h"

namespace zelvaro {

class manager_liges;
class manager_maches;

// One gift of the ladder or the crown track: icon, lock, claimed mark, claim button.
struct GiftWidgets {
  GameObject* root = nullptr;
  Image* icon = nullptr;
  GameObject *lock = nullptr, *claimed = nullptr, *claim = nullptr;
  Text* label = nullptr;
};
GiftWidgets MakeGift(const PanelKit& kit, GameObject& parent, std::string name, Spot spot,
                     std::function<void()> onClaim);
void ShowGift(const SpriteAtlas& atlas, const GiftWidgets& widgets, const GiftView& gift);

class LadderPanel : public Behaviour {
 public:
  manager_liges* ladder = nullptr;
  manager_maches* matches = nullptr;

  void LateUpdate() override;
  void Open();

 private:
  friend LadderPanel& BuildLadderPanel(const PanelKit&, GameObject&, manager_liges&, manager_maches&);
  const SpriteAtlas* atlas_ = nullptr;
  Image* emblem_ = nullptr;
  Text *league_ = nullptr, *gold_ = nullptr, *info_ = nullptr;
  Image* bar_ = nullptr;
  std::array<std::array<Image*, 7>, 3> markers_{};
  std::array<GiftWidgets, 18> gifts_{};
  struct Row {
    GameObject* root = nullptr;
    Text *result = nullptr, *score = nullptr, *me = nullptr, *opponent = nullptr;
    Image *myHead = nullptr, *opponentHead = nullptr;
  };
  std::array<Row, 5> rows_{};
};

LadderPanel& BuildLadderPanel(const PanelKit& kit, GameObject& parent, manager_liges& ladder,
                              manager_maches& matches);

}  // namespace zelvaro

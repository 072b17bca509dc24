#pragma once

// The crown track as widgets: sixty tiers scrolled sideways, each with its number, its
// golden-ticket gift above and its free gift below, the track bar, the crown bar toward the
// next tier and the golden-ticket texts. The CrownTrackPanel behaviour copies
// manager_gift_tiket's view into it every frame.
//
// Pressable names: "TicketGift1".."TicketGift60", "FreeGift1".."FreeGift60" (claim).

#include <vector>

#include "engine/Behaviour.h"
#include "progression/LadderPanel.h"

namespace zelvaro {

class manager_gift_tiket;
class RectTransform;

class CrownTrackPanel : public Behaviour {
 public:
  manager_gift_tiket* track = nullptr;

  void LateUpdate() override;
  void Open();

 private:
  friend CrownTrackPanel& BuildCrownTrackPanel(const PanelKit&, GameObject&, manager_gift_tiket&);
  const SpriteAtlas* atlas_ = nullptr;
  std::vector<GiftWidgets> ticket_, free_;
  std::vector<Text*> tiers_;
  Image* trackBar_ = nullptr;
  Image* crownBar_ = nullptr;
  Text *crownText_ = nullptr, *ticketTitle_ = nullptr, *ticketLine_ = nullptr, *tier_ = nullptr;
  RectTransform* content_ = nullptr;
  float placedScroll_ = 1;  // the scroll last applied; the view's changes move the content
};

CrownTrackPanel& BuildCrownTrackPanel(const PanelKit& kit, GameObject& parent, manager_gift_tiket& track);

}  // namespace zelvaro

#pragma once

// The four pack slots, the pack dialog and the tap-by-tap opening view as widgets. BuildPackPanel
// makes the tree; the PackPanel behaviour on its root copies manager_packs' view into it every
// frame and hands presses to the component.
//
// Pressable names: "PackSlot1".."PackSlot4", "PackDialogMain", "PackDialogQueue",
// "PackDialogClose", "PackOpeningTap" (the whole opening view), "PackOpeningClose".

#include <array>
#include <functional>

#include "engine/Behaviour.h"
#include "progression/CardFace.h"

namespace zelvaro {

class manager_packs;

class PackPanel : public Behaviour {
 public:
  static constexpr int kSummaryCards = 4;  // summary places 2-5; a fifth card has its own

  manager_packs* packs = nullptr;
  std::function<void()> openShop;  // the shop a dialog without gems or ticket asks for

  void LateUpdate() override;
  // Shows the slots with the opening motion.
  void Open();

 private:
  friend PackPanel& BuildPackPanel(const PanelKit&, GameObject&, manager_packs&);
  void ShowSlots();
  void ShowDialog();
  void ShowOpening();

  const SpriteAtlas* atlas_ = nullptr;
  struct Slot {
    GameObject* root = nullptr;
    Image* chest = nullptr;
    Text *title = nullptr, *status = nullptr, *empty = nullptr;
    GameObject *ready = nullptr, *queued = nullptr;
  };
  std::array<Slot, 4> slots_{};
  struct Dialog {
    GameObject* root = nullptr;
    Image* chest = nullptr;
    Text *title = nullptr, *coins = nullptr, *cards = nullptr, *time = nullptr, *main = nullptr,
         *queueLabel = nullptr, *hint = nullptr;
    GameObject *gemIcon = nullptr, *queueButton = nullptr;
    bool wasActive = false;
  } dialog_;
  struct Opening {
    GameObject* root = nullptr;
    Image* chest = nullptr;
    Text *counter = nullptr, *points = nullptr, *coins = nullptr, *gems = nullptr,
         *summaryCoins = nullptr, *summaryGems = nullptr;
    CardFace card;
    GameObject *summary = nullptr, *close = nullptr, *fifthPlace = nullptr, *coinsRow = nullptr,
               *gemsRow = nullptr;
    std::array<CardFace, kSummaryCards> summaryCards{};
    CardFace fifth;
    bool wasActive = false;
  } opening_;
};

PackPanel& BuildPackPanel(const PanelKit& kit, GameObject& parent, manager_packs& packs);

}  // namespace zelvaro

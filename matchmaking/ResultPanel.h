#pragma once

// The result panel of the match scene as widgets, under the names the result screen fills:
// "finish" with "goal_player1", "goal_player2", "username_player1", "username_player2",
// "cup_previw", "victory", "loss", "mosavi", "add_cups" (with its unit below it, steps or
// cups), "coin_win", "parent_chest" with "chest", and the two heads "player1" and "player2"
// with their "HeadAttachment". The ResultPanel behaviour copies manager_finish_online2's panel
// view into them every frame.
//
// Pressable names: "ResultContinue" (applies the rewards, then hands over to afterContinue; a
// second press does nothing, and the control stops taking presses once the rewards are in).

#include <functional>
#include <string>

#include "engine/Behaviour.h"
#include "progression/PanelKit.h"

namespace zelvaro {

class Button;
class manager_finish_online2;

class ResultPanel : public Behaviour {
 public:
  manager_finish_online2* finish = nullptr;
  // Card keys of the two heads shown when the final state names none.
  std::string myHead, opponentHead;
  std::function<void()> afterContinue;  // the way out after the rewards, run once

  void LateUpdate() override;
  // What the continue control does.
  void Continue();

 private:
  friend ResultPanel& BuildResultPanel(const PanelKit&, GameObject&, manager_finish_online2&);
  const SpriteAtlas* atlas_ = nullptr;
  GameObject *root_ = nullptr, *victory_ = nullptr, *loss_ = nullptr, *draw_ = nullptr,
             *chestBox_ = nullptr;
  Text *goalsMine_ = nullptr, *goalsTheirs_ = nullptr, *nameMine_ = nullptr, *nameTheirs_ = nullptr,
       *cups_ = nullptr, *cupsUnit_ = nullptr, *coins_ = nullptr;
  Button* continue_ = nullptr;
  Image *emblem_ = nullptr, *chest_ = nullptr, *headMine_ = nullptr, *headTheirs_ = nullptr;
  bool wasActive_ = false;
};

ResultPanel& BuildResultPanel(const PanelKit& kit, GameObject& parent, manager_finish_online2& finish);

}  // namespace zelvaro

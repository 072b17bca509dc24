#pragma once

// A reward panel (coin_rewie) as widgets: the reward's picture, its "+amount" text and a close
// button. The panel's object carries the component, so its name ("rewie_coin", "rewie_gem",
// "rewie_evolution_season") decides the reward; it pays when it is shown.
//
// Pressable names: "<panel name>Close".

#include <string>

#include "engine/Behaviour.h"
#include "progression/PanelKit.h"

namespace zelvaro {

class coin_rewie;

class RewardPanel : public Behaviour {
 public:
  coin_rewie* reward = nullptr;

  void LateUpdate() override;

 private:
  friend coin_rewie& BuildRewardPanel(const PanelKit&, GameObject&, const std::string&);
  Text* value_ = nullptr;
  Image* evolutionHead_ = nullptr;
};

// Builds the panel hidden, on a shade over the screen; showing the returned component's object
// (as a claim does) opens it with the opening motion and pays.
coin_rewie& BuildRewardPanel(const PanelKit& kit, GameObject& parent, const std::string& name);

}  // namespace zelvaro

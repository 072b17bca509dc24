#pragma once

#include <deque>
#include <string>

#include "common/base/Vector.h"
#include "engine/Behaviour.h"
#include "engine/Easing.h"

namespace zelvaro {

class GameObject;

// Icons that fly from a point of the screen to their counter, from a pool made once. Visual
// only: the caller changes the balance itself. The three kinds below behave alike.
class IconAnimator : public Behaviour {
 public:
  std::string iconName = "icon";  // name of each pooled icon object (the panels dress them)
  GameObject* target = nullptr;   // the counter; its position is taken once, at Awake
  int maxCoins = 10;              // the pool size
  float minAnimDuration = 0.5f;   // seconds
  float maxAnimDuration = 1.0f;
  Ease easeType = Ease::OutQuad;
  float spread = 0.5f;            // horizontal scatter of the start points, world units
  Vector3 targetPosition{};

  void Awake() override;
  // A screen point in pixels, through the main camera at the depth of its distance.
  void AddCoinsFromScreen(Vector3 screenPosition, int amount);
  // A world point; as many icons as are idle fly, the rest of the request is dropped.
  void Animate(Vector3 collectedCoinPosition, int amount);
  int Coins() const { return coins_; }  // icons arrived so far
  std::size_t Idle() const { return coinsQueue_.size(); }

 private:
  void PrepareCoins();
  std::deque<GameObject*> coinsQueue_;
  int coins_ = 0;
};

class CoinsManager : public IconAnimator {};
class GemssManager : public IconAnimator {};
class hps_Manager : public IconAnimator {};

// Where every reward flies from, and how many icons it shows.
inline constexpr Vector3 kRewardIconsFrom{1500, 500, 0};
inline constexpr int kRewardIcons = 15;

}  // namespace zelvaro

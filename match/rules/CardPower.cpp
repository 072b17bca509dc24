/*
 * Adds a card's stats to an avatar's base movement and kick values.
 */
#include "match/rules/CardPower.h"

namespace zelvaro::rules {

CardPower ApplyCardStats(const CardPower& base, int speedStat, int jumpStat, int shootStat) {
  float shootBonus = static_cast<float>(shootStat) * 1.8f;
  // Keeps the kick's direction: ballx -300 with a shoot stat of 10 becomes -318, while bally gains
  // 18.
  float direction = base.ballx >= 0.0f ? 1.0f : -1.0f;
  return {
      .speed = base.speed + static_cast<float>(speedStat) * 0.5f,
      .jumpForce = base.jumpForce + static_cast<float>(jumpStat) / 25.0f,
      .ballx = base.ballx + shootBonus * direction,
      .bally = base.bally + shootBonus,
  };
}

}  // namespace zelvaro::rules

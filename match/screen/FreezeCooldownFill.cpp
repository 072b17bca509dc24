/*
 * Drives a dark picture's fill from the time since the last freeze.
 */
#include "match/screen/FreezeCooldownFill.h"

#include <algorithm>

#include "engine/Time.h"
#include "engine/ui/Image.h"
#include "match/screen/PlayerButtonsHandler.h"

namespace zelvaro {

float FreezeCooldownFill::Remaining(double since, float cooldownSeconds) {
  // Nothing remains for a cooldown of zero or less, which also keeps the division below valid.
  if (cooldownSeconds <= 0 || since < 0) return 0;
  return std::clamp(1.0f - static_cast<float>(since) / cooldownSeconds, 0.0f, 1.0f);
}

void FreezeCooldownFill::Update() {
  if (!handler || !fill) return;
  fill->fillAmount = Remaining(Time::time() - handler->freezeSentAt, cooldownSeconds);
}

}  // namespace zelvaro

/*
 * Small helpers without stored state for the boot bar's value and for random codes.
 */
#include "shell/BootProgress.h"

#include <algorithm>
#include <string_view>

#include "common/base/Random.h"

namespace zelvaro::rules {

float GatedProgress(float progress01, const BootGate& gate) {
  constexpr float kHold = 0.75f;
  // Under a closed gate 0.9 gives 0.75, while 0.5 passes unchanged.
  if (progress01 >= kHold && (gate.maintenance || !gate.connected || gate.loginNeeded)) {
    return kHold;
  }
  return progress01;
}

float RaiseProgress(float current01, float value01) {
  // From 0.6, a value of 0.4 keeps 0.6 and 1.7 gives 1.
  return std::max(current01, std::clamp(value01, 0.0f, 1.0f));
}

std::string GenerateRandomCode(int length) {
  constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string code;
  // A zero or negative length gives an empty string.
  for (int i = 0; i < length; ++i) {
    code.push_back(kAlphabet[Random::Range(0, static_cast<int>(kAlphabet.size()))]);
  }
  return code;
}

}  // namespace zelvaro::rules

#pragma once

#include <string>

namespace zelvaro::rules {

// The boot screen's bar in one frame: the logical progress, held at three quarters while the
// menu may not open yet.
struct BootGate {
  bool maintenance = false;
  bool connected = true;
  bool loginNeeded = false;
};

// Progress (0-1) the bar shows for the logical progress under the gate.
float GatedProgress(float progress01, const BootGate& gate);

// The logical progress after a new value: clamped to 0-1, never lower than before.
float RaiseProgress(float current01, float value01);

// "length" characters drawn uniformly from A-Z, a-z, 0-9.
std::string GenerateRandomCode(int length);

}  // namespace zelvaro::rules

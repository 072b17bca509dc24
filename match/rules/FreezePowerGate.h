#pragma once

namespace zelvaro::rules {

// The server's limit on how often one avatar may use the freeze power: at most once per
// `cooldownSeconds` of game time (0 lets every use through). Players are told the power works
// once every 25 seconds; the server holds a modified phone to that too.
class FreezePowerGate {
 public:
  explicit FreezePowerGate(double cooldownSeconds) : cooldownSeconds_(cooldownSeconds) {}

  // True (and the use is recorded) when the power may be used at `now`.
  bool TryUse(double now) {
    if (used_ && now - lastUse_ < cooldownSeconds_) return false;
    used_ = true;
    lastUse_ = now;
    return true;
  }

 private:
  double cooldownSeconds_;
  bool used_ = false;
  double lastUse_ = 0.0;
};

}  // namespace zelvaro::rules

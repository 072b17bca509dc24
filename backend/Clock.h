/*
 * Supplies the current time in milliseconds through one virtual call, so code that holds a Clock
 * reference runs the same on system time or on a time that moves only when Advance is called.
 */
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace zelvaro::backend {

// Wall-clock time in milliseconds since 1970. Tests drive a ManualClock instead.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t NowMilliseconds() const = 0;
};

class SystemClock final : public Clock {
 public:
  std::int64_t NowMilliseconds() const override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
};

class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::int64_t start_ms = 1'800'000'000'000) : now_(start_ms) {}
  std::int64_t NowMilliseconds() const override { return now_.load(); }
  void Advance(std::int64_t milliseconds) { now_ += milliseconds; }

 private:
  // Atomic, so that one thread can advance the time while others read it.
  std::atomic<std::int64_t> now_;
};

}  // namespace zelvaro::backend

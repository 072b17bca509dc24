#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace zelvaro {

class GameObject;

// The time left in the season on the menu, from the back-end's season end and the phone's
// clock (only a display: no reward depends on it).
class ServerTimer : public Behaviour {
 public:
  std::string timerText, timerText2, timerText3;
  std::optional<std::int64_t> endTime;  // UTC seconds
  float updateInterval = 3500;          // seconds between fetches
  std::string serverUrl;  // "/quorvel/zelvaro_manager/timer_sison/gettime.php"
  // The phone's clock in UTC seconds; tests give their own.
  std::function<std::int64_t()> phoneNow;

  void Start() override;
  Routine SyncWithServer();
  void UpdateTimerDisplay();
};

// A fill-down countdown overlay on one child of its object.
class manager_timer_emout : public Behaviour {
 public:
  float duration = 10;  // seconds
  int childIndex = 0;
  GameObject* targetChild = nullptr;
  float fill = 1;  // imageComp's fill amount, 1 full to 0 empty

  void Awake() override;
  void StartTimer();
  void CancelTimer();

 private:
  Routine Countdown();
  RoutineHandle running_;
};

}  // namespace zelvaro

#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "progression/rules/PackClock.h"

namespace zelvaro {

// One countdown per pack slot, anchored to the back-end's clock: it counts down with game time
// while the app runs, and across a background or a restart it moves by the difference of two
// back-end times, never by the phone's clock. Without a back-end time it stands still at the
// unknown value, so no pack opens and no small gem price is offered.
class Timer_pack4 : public Behaviour {
 public:
  struct Timer {
    std::string name;                          // "تایمر {n}", 1-based
    float timerDuration = 300;                 // seconds, the full duration
    float currentTimer = rules::kUnknownSeconds;  // seconds left
    std::int64_t lastServerTime = 0;           // back-end seconds of the last anchor
    std::string timeString;                    // the text of the time left
    bool timerReady = false;                   // anchored since the last start or return
    bool loading = false;                      // a back-end time request is in flight
  };

  // The back-end time endpoint on the pack-time host ("/zelvaro/timer_packs/gettime.php").
  std::string serverTimeUrl;
  std::array<Timer, 4> timers;  // timer i belongs to pack slot i + 1

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Anchors a freshly started countdown; the caller set timerDuration and currentTimer first.
  void ResetTimer(int timerIndex);
  static std::string ConvertMinutesToHoursAndMinutes(float totalMinutes);

 private:
  using TimeCallback = std::function<void(int, std::int64_t)>;
  Routine GetServerTime(int timerIndex, TimeCallback callback);
  void AnchorAll();
  void OnInitialTimeReceived(int timerIndex, std::int64_t serverTime);
  void SaveTimerWithServerTime(int timerIndex);
};

}  // namespace zelvaro

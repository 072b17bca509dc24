/*
 * Holds two independent timers. ServerTimer fetches the season end, keeps the last good one in
 * endTime and renews its texts after each successful fetch. manager_timer_emout shows a child
 * object and drains fill from 1 to 0 over the duration, with one countdown running at a time;
 * Awake has to find the child first, or StartTimer does nothing.
 */
#include "progression/ServerTimer.h"

#include <algorithm>
#include <chrono>

#include "common/base/Log.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/http/HttpAwait.h"
#include "progression/rules/PackClock.h"

namespace zelvaro {

void ServerTimer::Start() { StartCoroutine(SyncWithServer()); }

Routine ServerTimer::SyncWithServer() {
  while (true) {
    auto request = HttpRequest::Get(serverUrl);
    HttpRequest& answer = co_await SendHttp(request);
    if (answer.outcome() == HttpOutcome::Success) {
      if (auto end = rules::ParseSeasonEnd(answer.response_body())) {
        endTime = end;
        UpdateTimerDisplay();
      } else {
        // A bad answer leaves the earlier endTime and texts in place until the next fetch.
        LogWarning("[ServerTimer] season end is not a date and time: " + answer.response_body());
      }
    } else {
      LogWarning("[ServerTimer] season end request failed: " + answer.error());
    }
    co_await WaitForSeconds(updateInterval);
  }
}

void ServerTimer::UpdateTimerDisplay() {
  if (!endTime) return;
  const std::int64_t now =
      phoneNow ? phoneNow()
               : std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
  const std::int64_t left = *endTime - now;
  const std::string text = rules::SeasonLeftText(left);
  timerText = text;
  timerText2 = text;
  // Once the end is reached, with left at 0 or below, the third text keeps its last value while
  // the other two take the new one.
  if (left > 0) timerText3 = text;
}

void manager_timer_emout::Awake() {
  if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= gameObject().childCount()) {
    LogWarning("[manager_timer_emout] Child index خارج از محدوده است.");
    return;
  }
  targetChild = gameObject().GetChild(static_cast<std::size_t>(childIndex));
}

void manager_timer_emout::StartTimer() {
  if (targetChild == nullptr) return;
  // An older countdown left running would write the same fill and hide the child before the new
  // one is done.
  if (running_.IsRunning()) StopCoroutine(running_);
  targetChild->SetActive(true);
  fill = 1;
  running_ = StartCoroutine(Countdown());
}

Routine manager_timer_emout::Countdown() {
  // The lower bound keeps a duration of 0 from causing a division by zero below.
  const float d = std::max(duration, 0.0001f);
  float t = 0;
  while (true) {
    co_await NextFrame();
    t += Time::deltaTime();
    // With a duration of 10 and 2.5 seconds passed, fill is 0.75. The cap at 1 stops a long frame
    // from pushing fill below 0.
    fill = 1 - std::min(t / d, 1.0f);
    if (t >= d) break;
  }
  fill = 0;
  targetChild->SetActive(false);
}

// fill stays where the countdown stopped; the next StartTimer sets it back to 1.
void manager_timer_emout::CancelTimer() {
  if (running_.IsRunning()) StopCoroutine(running_);
  if (targetChild != nullptr) targetChild->SetActive(false);
}

}  // namespace zelvaro

/*
 * Keeps the pack countdowns true to the back-end's clock. GetServerTime is the one way to that
 * clock and hands its result, or 0 for a failure, to a callback that anchors the timer, resets it
 * or saves it. Between those moments Update only subtracts frame time from timers that are ready.
 * The stored pair, a back-end time and the seconds left at that time, carries a countdown across a
 * pause or restart, so both keys must be written or deleted together.
 */
#include "progression/Timer_pack4.h"

#include <algorithm>

#include "common/base/Log.h"
#include "common/base/Random.h"
#include "engine/Time.h"
#include "engine/http/HttpAwait.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {
namespace {

std::string Tag(int timerIndex) { return "[Timer " + std::to_string(timerIndex) + "] "; }

}  // namespace

void Timer_pack4::Awake() {
  for (std::size_t i = 0; i < timers.size(); ++i) {
    timers[i].name = "تایمر " + std::to_string(i + 1);
    timers[i].currentTimer = rules::kUnknownSeconds;
  }
}

void Timer_pack4::Start() { AnchorAll(); }

void Timer_pack4::AnchorAll() {
  for (int i = 0; i < static_cast<int>(timers.size()); ++i) {
    // Cleared before the request goes out, because on a return the time spent away is not yet
    // counted. Until the answer arrives Update holds the timer at the unknown value and
    // SaveTimerWithServerTime refuses to store it.
    timers[i].timerReady = false;
    StartCoroutine(GetServerTime(
        i, [this](int index, std::int64_t time) { OnInitialTimeReceived(index, time); }));
  }
}

// The callback is taken by value because the coroutine outlives the caller's expression; a
// reference to a temporary lambda would dangle after the first wait. The Timer reference stays
// valid across the wait since timers is a fixed array, and timerIndex must be 0 to 3.
Routine Timer_pack4::GetServerTime(int timerIndex, TimeCallback callback) {
  Timer& timer = timers[timerIndex];
  timer.loading = true;
  // An address that already has a query is extended with '&', otherwise '?' begins one. The random
  // r value makes each address differ and the headers forbid caching, since an old cached time
  // would shift the countdown.
  const char joiner = serverTimeUrl.find('?') == std::string::npos ? '?' : '&';
  auto request = HttpRequest::Get(serverTimeUrl + joiner + "r=" +
                                  std::to_string(Random::Range(0, 2147483647)));
  request->SetHeader("Cache-Control", "no-cache, no-store, must-revalidate");
  request->SetHeader("Pragma", "no-cache");
  request->SetHeader("Expires", "0");
  HttpRequest& answer = co_await SendHttp(request);
  // Stays 0 for both a failed request and an unreadable answer, so callbacks have a single failure
  // value to test.
  std::int64_t time = 0;
  if (answer.outcome() == HttpOutcome::Success) {
    if (auto parsed = rules::ParseServerTime(answer.response_body())) {
      time = *parsed;
    } else {
      LogError(Tag(timerIndex) + "Error parsing server time: " + answer.response_body());
    }
  } else {
    LogError(Tag(timerIndex) + "Error getting server time: " + answer.error());
  }
  // Lowered before the callback runs, so the callback already sees the request as finished.
  timer.loading = false;
  callback(timerIndex, time);
}

void Timer_pack4::OnInitialTimeReceived(int timerIndex, std::int64_t serverTime) {
  Timer& timer = timers[timerIndex];
  // The stored pair is left untouched on failure, so a later anchoring can still continue the
  // countdown from it.
  if (serverTime == 0) {
    timer.timerReady = false;
    timer.currentTimer = rules::kUnknownSeconds;
    timer.timeString = std::string(rules::kServerTimeErrorText);
    LogWarning(Tag(timerIndex) + "Server time was invalid (0). Skipping initialization.");
    return;
  }
  rules::StoredAnchor stored;
  const auto timeKey = saved_state::LastServerTime(timerIndex);
  const auto valueKey = saved_state::LastTimerValue(timerIndex);
  // A key that is absent leaves its field at the StoredAnchor default, so the rule can tell a
  // missing anchor from a stored one; the full duration is passed along with it.
  if (SecurePlayerPrefs::Has(timeKey)) stored.serverTimeText = SecurePlayerPrefs::Get(timeKey);
  if (SecurePlayerPrefs::Has(valueKey)) stored.secondsLeft = SecurePlayerPrefs::Get(valueKey);
  timer.currentTimer = rules::AnchoredSecondsLeft(stored, serverTime, timer.timerDuration);
  timer.lastServerTime = serverTime;
  timer.timerReady = true;
}

void Timer_pack4::Update() {
  for (Timer& timer : timers) {
    if (timer.timerReady) {
      if (timer.currentTimer > 0) timer.currentTimer = std::max(timer.currentTimer - Time::deltaTime(), 0.0f);
      // The timer counts in seconds and the text is made from minutes, so 90 seconds go in as 1.5.
      timer.timeString = ConvertMinutesToHoursAndMinutes(timer.currentTimer / 60);
    } else {
      timer.currentTimer = rules::kUnknownSeconds;
      // Only an empty text is replaced, so an error message, or the time shown before a return,
      // stays until the timer is anchored.
      if (timer.timeString.empty()) timer.timeString = std::string(rules::kConnectingText);
    }
  }
}

void Timer_pack4::ResetTimer(int timerIndex) {
  StartCoroutine(GetServerTime(timerIndex, [this](int index, std::int64_t time) {
    Timer& timer = timers[index];
    if (time == 0) {
      // The anchor stored before belongs to the slot's previous countdown; kept, it would let
      // this pack finish at that one's end. Without it the next anchor starts the full duration.
      LogWarning(Tag(index) + "Server time invalid, skip reset.");
      SecurePlayerPrefs::Delete(saved_state::LastServerTime(index));
      SecurePlayerPrefs::Delete(saved_state::LastTimerValue(index));
      SecurePlayerPrefs::Save();
      return;
    }
    // The full duration is set when the answer arrives, not when the request is sent, so the
    // stored seconds and the stored time describe the same moment and waiting costs the countdown
    // nothing.
    timer.currentTimer = timer.timerDuration;
    SecurePlayerPrefs::Set(saved_state::LastServerTime(index), std::to_string(time));
    SecurePlayerPrefs::Set(saved_state::LastTimerValue(index), timer.currentTimer);
    SecurePlayerPrefs::Save();
    timer.lastServerTime = time;
  }));
}

// The seconds left are taken when the app leaves, and stored with the back-end time that
// answers: a late answer (one that arrives after the app returned and re-anchored) then still
// stores the pair that belongs together. A countdown that is not anchored holds only the
// unknown value, which must never replace a real anchor.
void Timer_pack4::SaveTimerWithServerTime(int timerIndex) {
  if (!timers[timerIndex].timerReady) return;
  const float secondsLeft = timers[timerIndex].currentTimer;
  StartCoroutine(GetServerTime(timerIndex, [this, secondsLeft](int index, std::int64_t time) {
    if (time == 0) {
      LogWarning(Tag(index) + "Server time invalid, skip saving.");
      return;
    }
    SecurePlayerPrefs::Set(saved_state::LastServerTime(index), std::to_string(time));
    SecurePlayerPrefs::Set(saved_state::LastTimerValue(index), secondsLeft);
    SecurePlayerPrefs::Save();
    timers[index].lastServerTime = time;
  }));
}

// Leaving stores a fresh pair for each anchored timer, and returning asks for the time again and
// continues from what is stored.
void Timer_pack4::OnApplicationPause(bool paused) {
  if (paused) {
    for (int i = 0; i < static_cast<int>(timers.size()); ++i) SaveTimerWithServerTime(i);
  } else {
    AnchorAll();
  }
}

void Timer_pack4::OnApplicationQuit() {
  // A pair is written only when its answer arrives. Until then the earlier pair remains and still
  // describes the same countdown, because it too is tied to back-end time.
  for (int i = 0; i < static_cast<int>(timers.size()); ++i) SaveTimerWithServerTime(i);
}

std::string Timer_pack4::ConvertMinutesToHoursAndMinutes(float totalMinutes) {
  return rules::HoursAndMinutesText(totalMinutes);
}

}  // namespace zelvaro

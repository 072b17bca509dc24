/*
 * Drives the tutorial hints as a small state machine whose state lives in the plain settings.
 * set_help only stores the new state; Update reads it each frame, notices a change through
 * lastSelect and has ReArm set that state's one-shot flags. The matching show method then uses up
 * those flags, while its remaining calls repeat every frame. Delayed parts run as routines whose
 * handles are kept so that they can be stopped.
 */
#include "shell/manager_help.h"

#include <string>

#include "common/base/Log.h"
#include "engine/GameObject.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"

namespace zelvaro {
namespace {

constexpr int kDone = 4;

}  // namespace

void manager_help::Awake() {
  if (help == nullptr) LogError("manager_help: 'help' is not assigned in Inspector.");
  if (players == nullptr) LogError("manager_help: 'players' is not assigned in Inspector.");
  CacheProtectedChild();
  // Only a finished tutorial survives a reload; a stored 2, for example, goes back to 0.
  if (PlayerPrefs::Get(plain_settings::SelectHelp()) != kDone) {
    PlayerPrefs::Set(plain_settings::SelectHelp(), 0);
    PlayerPrefs::Save();
  }
}

void manager_help::CacheProtectedChild() {
  if (protectLastHelpChild && help != nullptr && help->childCount() > 0) {
    protectedChild = help->GetChild(help->childCount() - 1);
  }
}

void manager_help::set_help(int index) {
  PlayerPrefs::Set(plain_settings::SelectHelp(), index);
  PlayerPrefs::Save();
}

void manager_help::Update() {
  if (help == nullptr) return;
  // Tries again because `help` may have had no children yet in Awake.
  if (protectedChild == nullptr) CacheProtectedChild();
  const int state = PlayerPrefs::Get(plain_settings::SelectHelp());
  // lastSelect begins at INT_MIN, so the first frame normally counts as a change and arms the
  // stored state.
  if (state != lastSelect) {
    ReArm(state);
    lastSelect = state;
  }
  switch (state) {
    case 1: return ShowHint1();
    case 2: return ShowHint2();
    case 3: return ShowHint3();
    case kDone: return Finish();
    default: return ShowHint0();
  }
}

void manager_help::ReArm(int state) {
  switch (state) {
    case 1: one_time4 = true; break;
    case 2: one_time6 = one_time_setting1 = true; break;
    case 3: one_time3 = true; break;
    case kDone: break;
    // Takes in the same values as the default case in Update, so an unknown state arms the flags
    // that ShowHint0 uses.
    default: one_time5 = one_time_setting2 = true; break;
  }
}

void manager_help::ShowHint0() {
  // Runs on entry only: clearing the hints every frame would switch this one off and on again each
  // time.
  if (one_time5) {
    HideAllHints();
    one_time5 = false;
  }
  SetShown(*help, true);
  SetChildShown(0, true);
  if (one_time_setting2) {
    // Stops a reveal left from an earlier visit to this state, so the new delay counts in full.
    StopCoroutine(co2);
    co2 = StartCoroutine(Reveal(setting2Delay, {0, 1, 1}));
    one_time_setting2 = false;
  }
}

void manager_help::ShowHint1() {
  if (one_time4) {
    HideAllHints();
    one_time4 = false;
  }
  SetShown(*help, true);
  SetChildShown(1, true);
}

void manager_help::ShowHint2() {
  if (one_time6) {
    HideAllHints();
    one_time6 = false;
  }
  SetShown(*help, true);
  SetChildShown(2, true);
  if (one_time_setting1) {
    StopCoroutine(co1);
    co1 = StartCoroutine(Reveal(setting1Delay, {2, 1, 1}));
    one_time_setting1 = false;
  }
}

void manager_help::ShowHint3() {
  if (players == nullptr) return;
  // Returning here leaves one_time3 set, so clearing the other hints waits for the first frame
  // with the card screen closed.
  if (players->activeInHierarchy()) return SetChildShown(3, false);
  if (one_time3) {
    HideAllHints();
    one_time3 = false;
  }
  SetShown(*help, true);
  SetChildShown(3, true);
}

void manager_help::Finish() {
  StopCoroutine(co1);
  StopCoroutine(co2);
  SetShown(*help, false);
}

Routine manager_help::Reveal(float seconds, std::vector<std::size_t> path) {
  co_await WaitForSecondsRealtime(seconds);
  ShowPath(path);
}

void manager_help::HideAllHints() {
  for (std::size_t i = 0; i < help->childCount(); ++i) {
    GameObject& child = *help->GetChild(i);
    if (&child != protectedChild) SetShown(child, false);
  }
}

void manager_help::SetChildShown(std::size_t index, bool shown) {
  if (index >= help->childCount()) {
    LogWarning("manager_help: Child index " + std::to_string(index) + " out of range on '" +
               help->name + "'");
    return;
  }
  SetShown(*help->GetChild(index), shown);
}

void manager_help::ShowPath(const std::vector<std::size_t>& path) {
  // Path 0, 1, 1 means child 0, its child 1, then that one's child 1. Only the last object is
  // switched on, so it stays unseen while a parent is inactive.
  GameObject* at = help;
  for (std::size_t index : path) {
    if (index >= at->childCount()) {
      LogWarning("manager_help: Path invalid at '" + at->name + "' index " + std::to_string(index) +
                 ".");
      return;
    }
    at = at->GetChild(index);
    if (at == nullptr) {
      LogWarning("manager_help: Path transform became null unexpectedly.");
      return;
    }
  }
  SetShown(*at, true);
}

void manager_help::SetShown(GameObject& object, bool shown) {
  if (!shown && &object == protectedChild && help->activeSelf()) return;
  // The show methods call this every frame, so SetActive is reached only on a real change.
  if (object.activeSelf() != shown) object.SetActive(shown);
}

}  // namespace zelvaro

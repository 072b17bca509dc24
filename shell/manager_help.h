#pragma once

#include <climits>
#include <cstddef>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace zelvaro {

class GameObject;

// The tutorial hints over the main menu. The plain settings' "select_help" says which hint is
// shown: 0 to 3 the hints (children 0 to 3 of `help`), 4 the tutorial is over; any other value
// behaves as 0. The hints' buttons move on through set_help; other screens write 4 to skip.
// An unfinished tutorial starts again from its first hint each time the menu loads.
//
// Each state's one-shot actions (hiding the other hints, a delayed reveal) run once per entry
// into that state. Hint 0 reveals the object at child path 0, 1, 1 `setting2Delay` seconds
// after it appears, hint 2 the one at 2, 1, 1 after `setting1Delay`; both delays are real time
// (the game's time scale does not touch them), and only the end of the tutorial cancels them.
// While `help` is shown its last child is never hidden by this component (protectLastHelpChild).
class manager_help : public Behaviour {
 public:
  GameObject* help = nullptr;     // the hint container; children 0-3 are the four hints
  GameObject* players = nullptr;  // the card screen; hint 3 hides while it is open
  float setting1Delay = 4;        // seconds before the extra part of hint 2
  float setting2Delay = 2.5f;     // seconds before the extra part of hint 0
  bool protectLastHelpChild = true;
  bool one_time_setting1 = true, one_time_setting2 = true;
  bool one_time3 = true, one_time4 = true, one_time5 = true, one_time6 = true;
  RoutineHandle co1, co2;    // the delayed reveals of hints 2 and 0
  int lastSelect = INT_MIN;  // the state seen in the previous frame
  GameObject* protectedChild = nullptr;

  void Awake() override;
  void Update() override;

  // Writes "select_help" = index and saves the plain settings. Bound to the hints' buttons.
  void set_help(int index);

 private:
  void ReArm(int state);
  void ShowHint0();
  void ShowHint1();
  void ShowHint2();
  void ShowHint3();
  void Finish();
  void CacheProtectedChild();

  // The guarded operations: an index or a path step outside the children logs its warning and
  // changes nothing; hiding the protected child while `help` is shown is ignored.
  void HideAllHints();
  void SetChildShown(std::size_t index, bool shown);
  void ShowPath(const std::vector<std::size_t>& path);
  void SetShown(GameObject& object, bool shown);
  Routine Reveal(float seconds, std::vector<std::size_t> path);
};

}  // namespace zelvaro

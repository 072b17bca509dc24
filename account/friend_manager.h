#pragma once

#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "engine/render/Color.h"

namespace zelvaro {

class Button;
class GameObject;
class setting_profile;

// The friends panel: the list with each friend's presence, the invite button, the link-copied,
// invalid-invite and own-invite notices, and a guest's register-first panel.
//
// A row of list_friends is a prepared object pressed to show its actions: child 0 its number,
// child 1 the presence dot, child 3 the name text, child 4 the presence text, child 6 the selection frame and child 7
// the actions (children 0 "view profile" and 1 "remove" buttons). Children 6 and 7 are hidden
// whenever the rows are rebuilt.
class friend_manager : public Behaviour {
 public:
  bool onetime = true;
  Button* send_friend = nullptr;
  GameObject* loading = nullptr;
  GameObject* list_friends = nullptr;
  GameObject* empty_list = nullptr;  // shown when the loaded list is empty
  GameObject* net_error = nullptr;   // shown while the list could not be loaded
  setting_profile* _setting_profile = nullptr;
  GameObject* copy_friend = nullptr;  // the link-copied notice
  GameObject* mongazi = nullptr;      // the invalid-invite notice
  GameObject* own_invite = nullptr;   // the notice for a player's own invite
  GameObject* set_username = nullptr;
  GameObject* friends = nullptr;
  Color online, offline;

  void set_avtive();
  void list_friends_reload();
  void buttonfriend2();
  // Rebuilds the rows from what the client holds once its list and removal are done.
  void rebuild_list();
  void close();

  void Update() override;

 private:
  Routine RebuildRows();
  Routine ReloadAfterRemoval();
  Routine WaitForCopiedLink();
  void BindRow(GameObject& row, std::size_t index, const std::string& name, bool is_online);
  void HideRowActions(std::size_t count);
  RoutineHandle rebuild_;
  RoutineHandle removal_;
};

}  // namespace zelvaro

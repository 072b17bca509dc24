/*
 * Runs the friends panel on top of the state that FriendsClient_NoAuth holds. Requests are started
 * on the client, and coroutines wait for its flags before they touch the rows, while Update polls
 * it for notices. A reload shows the loading indicator, asks for the list and lets RebuildRows
 * fill the prepared row objects. The handles rebuild_ and removal_ let a newer rebuild or removal
 * replace the waiting one, and close stops both.
 */
#include "account/friend_manager.h"

#include <algorithm>

#include "account/FriendsClient_NoAuth.h"
#include "account/setting_profile.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {
namespace {

// Accepts null and leaves an object alone when it is already in the wanted state, so Update can
// call it every frame without repeated SetActive calls.
void Show(GameObject* object, bool shown) {
  if (object != nullptr && object->activeSelf() != shown) object->SetActive(shown);
}

GameObject* Child(GameObject& object, std::size_t index) {
  return index < object.childCount() ? object.GetChild(index) : nullptr;
}

Button* ButtonOf(GameObject* object) { return object == nullptr ? nullptr : object->GetComponent<Button>(); }

// Drops the earlier subscribers first. Rows are reused on each rebuild, and without this one press
// would run the actions of former bindings too.
void Rebind(Button* button, std::function<void()> action) {
  if (button == nullptr) return;
  button->onClick = {};
  button->onClick.Subscribe(std::move(action));
}

}  // namespace

void friend_manager::set_avtive() {
  // A value of 1 marks a guest, who gets the registration panel and no list request.
  if (SecurePlayerPrefs::Get(saved_state::FakeUsername()) == 1) {
    Show(set_username, true);
    return;
  }
  Show(friends, true);  // first: the reload's routine runs on this panel
  list_friends_reload();
}

void friend_manager::close() {
  // Stopped before the panel is hidden, so neither routine can later reload or redraw the list
  // behind a closed panel.
  StopCoroutine(rebuild_);
  StopCoroutine(removal_);
  Show(friends, false);
  Show(set_username, false);
}

void friend_manager::list_friends_reload() {
  Show(loading, true);
  Show(list_friends, false);
  Show(empty_list, false);
  FriendsClient_NoAuth* client = FriendsClient_NoAuth::Instance();
  // Without a client the loading indicator stays up, as there is no list to wait for.
  if (client == nullptr) return;
  client->LoadFriendsList();
  rebuild_list();
}

void friend_manager::rebuild_list() {
  // Restarting means that only the latest request draws the rows, however often a reload is asked
  // for.
  StopCoroutine(rebuild_);
  rebuild_ = StartCoroutine(RebuildRows());
}

void friend_manager::buttonfriend2() {
  FriendsClient_NoAuth* client = FriendsClient_NoAuth::Instance();
  if (client == nullptr) return;
  client->CreateInviteAndCopy();
  // A true left by an earlier invite would end the wait below at once.
  client->copy_friend_link = false;
  StartCoroutine(WaitForCopiedLink());
}

Routine friend_manager::WaitForCopiedLink() {
  co_await WaitUntil([] {
    FriendsClient_NoAuth* client = FriendsClient_NoAuth::Instance();
    return client == nullptr || client->copy_friend_link;
  });
  Show(copy_friend, true);
}

void friend_manager::Update() {
  FriendsClient_NoAuth* client = FriendsClient_NoAuth::Instance();
  if (client == nullptr) return;
  if (client->inviteExpired) {
    Show(mongazi, true);
    // The flag is used up here; left set, it would bring the notice back on the next frame after
    // the player closes it.
    client->inviteExpired = false;
  }
  if (client->lastErrorCode == "own_invite") {
    Show(own_invite, true);
    client->lastErrorCode.clear();
  }
  // A list request that failed leaves the loading indicator up and says why.
  Show(net_error, !client->friendsListLoaded && client->lastErrorCode == "network" && loading != nullptr &&
                      loading->activeSelf());
  // Reached only once a client exists, so the invite button is bound on the first frame that has
  // one.
  if (onetime) {
    onetime = false;
    Rebind(send_friend, [this] { buttonfriend2(); });
  }
}

void friend_manager::HideRowActions(std::size_t count) {
  if (list_friends == nullptr) return;
  // The count may exceed the number of rows; the smaller of the two is used.
  for (std::size_t i = 0; i < std::min(count, list_friends->childCount()); ++i) {
    GameObject& row = *list_friends->GetChild(i);
    Show(Child(row, 6), false);
    Show(Child(row, 7), false);
  }
}

// A list asked for while the removal is under way could be read before the removal is stored.
Routine friend_manager::ReloadAfterRemoval() {
  co_await WaitUntil([] {
    FriendsClient_NoAuth* client = FriendsClient_NoAuth::Instance();
    return client == nullptr || client->removeFriendDone;
  });
  // Runs inside removal_, while the reload it starts stops and replaces only rebuild_, so this
  // routine doesn't cancel itself.
  list_friends_reload();
}

Routine friend_manager::RebuildRows() {
  co_await WaitUntil([] {
    FriendsClient_NoAuth* client = FriendsClient_NoAuth::Instance();
    // Both flags are needed: a list that has loaded is not drawn while a removal is still pending.
    return client == nullptr || (client->friendsListLoaded && client->removeFriendDone);
  });
  FriendsClient_NoAuth* client = FriendsClient_NoAuth::Instance();
  if (client == nullptr || list_friends == nullptr) co_return;
  const std::vector<std::string> names = client->friendsUsernames;
  // Rows are never created here. With 12 names and 10 row objects the first 10 names are shown;
  // with 3 names, rows 0 to 2 are filled and the loop further down hides the other seven.
  const std::size_t shown = std::min(names.size(), list_friends->childCount());
  HideRowActions(shown);
  for (std::size_t i = 0; i < shown; ++i) {
    const bool is_online = std::find(client->onlineFriends.begin(), client->onlineFriends.end(), names[i]) !=
                           client->onlineFriends.end();
    BindRow(*list_friends->GetChild(i), i, names[i], is_online);
  }
  for (std::size_t i = 0; i < list_friends->childCount(); ++i) Show(list_friends->GetChild(i), i < shown);
  Show(loading, false);
  Show(list_friends, true);
  Show(empty_list, names.empty());
}

void friend_manager::BindRow(GameObject& row, std::size_t index, const std::string& name, bool is_online) {
  if (GameObject* dot = Child(row, 1)) {
    if (auto* image = dot->GetComponent<Image>()) image->color = is_online ? online : offline;
  }
  if (GameObject* label = Child(row, 3)) {
    if (auto* text = label->GetComponent<Text>()) text->text = name;
  }
  if (GameObject* presence = Child(row, 4)) {
    if (auto* text = presence->GetComponent<Text>()) {
      text->text = is_online ? "آنلاین" : "آفلاین";
      text->style.color = is_online ? online : offline;
    }
  }
  Rebind(ButtonOf(&row), [this, &row] {
    // Read before all the rows are closed, because that also closes this one. A press on an open
    // row therefore closes it, and a press on a closed row opens it and closes the others.
    const bool open = Child(row, 7) != nullptr && Child(row, 7)->activeSelf();
    HideRowActions(list_friends->childCount());
    Show(Child(row, 6), !open);
    Show(Child(row, 7), !open);
  });
  GameObject* actions = Child(row, 7);
  if (actions == nullptr) return;
  // The name is captured by value, since the reference passed in doesn't outlast the rebuild.
  Rebind(ButtonOf(Child(*actions, 0)), [this, name] {
    HideRowActions(list_friends->childCount());
    if (_setting_profile != nullptr) _setting_profile->profile_you(name);
  });
  Rebind(ButtonOf(Child(*actions, 1)), [this, index] {
    FriendsClient_NoAuth* client = FriendsClient_NoAuth::Instance();
    // The index was fixed when the row was bound, and the client's list may have become shorter by
    // the time of the press.
    if (client == nullptr || index >= client->friendsUsernames.size()) return;
    client->RemoveFriendByUsername(client->friendsUsernames[index]);
    HideRowActions(list_friends->childCount());
    Show(loading, true);
    Show(list_friends, false);
    // A rebuild that is still waiting is cancelled, so the list is redrawn only by the reload that
    // follows the removal.
    StopCoroutine(rebuild_);
    StopCoroutine(removal_);
    removal_ = StartCoroutine(ReloadAfterRemoval());
  });
}

}  // namespace zelvaro

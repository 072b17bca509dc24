/*
 * Draws the ranking held by TopPlayersManager into two lists, one of up to ten rows and one of up
 * to five. Update checks at intervals whether the ranking differs from the one last drawn and
 * rebuilds both lists only then. Rebuild reuses the row objects already in each list, filling,
 * showing or hiding them.
 */
#include "account/manager_rank.h"

#include "account/TopPlayersManager.h"
#include "account/setting_profile.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {
namespace {

void Show(GameObject* object, bool shown) {
  if (object != nullptr && object->activeSelf() != shown) object->SetActive(shown);
}

void WriteChild(GameObject& row, std::size_t index, const std::string& value) {
  if (row.childCount() <= index) return;
  if (auto* text = row.GetChild(index)->GetComponent<Text>()) text->text = value;
}

}  // namespace

void manager_rank::Update() {
  // Refreshed every frame, ahead of the timer, so the error notice doesn't wait for the next
  // check.
  Show(net_error, _TopPlayersManager != nullptr && _TopPlayersManager->lastFetchFailed);
  uiCheckTimer += Time::deltaTime();
  if (uiCheckTimer < uiCheckInterval) return;
  uiCheckTimer = 0;
  std::string signature = Signature();
  if (signature == lastTopPlayersSignature) return;
  lastTopPlayersSignature = std::move(signature);
  ForceUpdateUI();
}

// Joins names and scores in rank order, as in "A|30;B|25;", so a new score, a new player or a
// swapped order each gives a different text. Without a manager it is empty.
std::string manager_rank::Signature() const {
  std::string signature;
  if (_TopPlayersManager == nullptr) return signature;
  for (const wire::PlayerData& entry : _TopPlayersManager->topPlayers) {
    signature += entry.username + "|" + std::to_string(entry.champ_value) + ";";
  }
  return signature;
}

void manager_rank::ForceUpdateUI() {
  Rebuild(list_player, loading, 10);
  Rebuild(list_player2, loading2, 5);
}

void manager_rank::Rebuild(GameObject* list, GameObject* spinner, int rows) {
  if (list == nullptr) return;
  // Child 0 is not a row, so a list with 8 children offers 7. The cast comes before the
  // subtraction: an empty list gives -1 and the loops don't run, where an unsigned count would
  // wrap around.
  const int available = static_cast<int>(list->childCount()) - 1;
  if (_TopPlayersManager == nullptr) {
    Show(spinner, true);
    for (int r = 1; r <= std::min(rows, available); ++r) Show(list->GetChild(static_cast<std::size_t>(r)), false);
    return;
  }
  const auto& players = _TopPlayersManager->topPlayers;
  const int n = static_cast<int>(players.size());
  // Below kFewestShown the list counts as still loading: the spinner stays and every row is
  // hidden.
  Show(spinner, n < static_cast<int>(kFewestShown));
  const std::string own = SecurePlayerPrefs::Get(saved_state::Username());
  for (int r = 1; r <= std::min(rows, available); ++r) {
    GameObject& row = *list->GetChild(static_cast<std::size_t>(r));
    if (n < static_cast<int>(kFewestShown) || r > n) {
      Show(&row, false);
      continue;
    }
    Show(&row, true);
    // Row r shows rank r, which is stored at index r - 1. If 7 players are enough to be shown,
    // rows 8 to 10 were hidden above.
    const wire::PlayerData& entry = players[static_cast<std::size_t>(r - 1)];
    WriteChild(row, 3, entry.username);
    WriteChild(row, 4, std::to_string(entry.champ_value));
    if (auto* button = row.GetComponent<Button>()) {
      button->onClick = {};
      // The name is copied into the handler because the next successful fetch replaces topPlayers,
      // and a reference to the entry would dangle.
      button->onClick.Subscribe([this, name = entry.username] {
        if (_setting_profile != nullptr) _setting_profile->profile_you(name);
      });
    }
    // Every rebuild sets the row's picture, so a row that shows another player loses the frame.
    if (auto* picture = row.GetComponent<Image>()) picture->color = entry.username == own ? fram_gold : rowColor;
  }
}

}  // namespace zelvaro

#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/render/Color.h"

namespace zelvaro {

class GameObject;
class TopPlayersManager;
class setting_profile;

// The ranking screen: the main list of up to ten players and the short list of up to five, each
// shown only once five players are known; the player's own row framed in gold; a row opens that
// player's profile. Rebuilt only when a name or score at some position changed (checked every
// uiCheckInterval seconds).
//
// A row is a prepared object with a Button; its child 3 is the name text, child 4 the score text.
class manager_rank : public Behaviour {
 public:
  static constexpr std::size_t kFewestShown = 5;  // a shorter list keeps the loading caption
  TopPlayersManager* _TopPlayersManager = nullptr;
  GameObject* list_player = nullptr;   // rows are children 1-10
  GameObject* list_player2 = nullptr;  // rows are children 1-5
  GameObject* loading = nullptr;
  GameObject* loading2 = nullptr;
  GameObject* net_error = nullptr;  // shown while the latest fetch failed
  Color fram_gold;  // the own row's frame colour
  Color rowColor;   // every other row's
  setting_profile* _setting_profile = nullptr;
  std::string lastTopPlayersSignature;
  float uiCheckInterval = 0.5f;
  float uiCheckTimer = 0;

  // Rebuilds both lists now (its builder calls it once the links are set).
  void ForceUpdateUI();

  void Update() override;

 private:
  void Rebuild(GameObject* list, GameObject* spinner, int rows);
  std::string Signature() const;
};

}  // namespace zelvaro

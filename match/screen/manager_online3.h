#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ObjectRef.h"
#include "engine/render/Sprite.h"

namespace zelvaro {

class GameObject;
class Image;
class Text;
class manager_online;

// The match screen's header and waiting overlay: both players' names, league emblems and (in
// the top league) cup counts, and while the server still waits for the second player a panel
// with the time left as MM:SS. It only reads: the own player's values from the saved-state
// store, the opponent's from the match-state object's submitted details. Refreshed every 0.25 s
// of real time; a missing match state shows "بازیکن ناشناس", cup 0 and league 1 for the
// opponent and no panel. Once the waiting phase has ended the panel does not come back.
class manager_online3 : public Behaviour {
 public:
  ObjectRef<Text> username1;  // own
  ObjectRef<Text> username2;  // opponent
  ObjectRef<Text> cup1;       // the parent of each cup text is its cup badge
  ObjectRef<Text> cup2;
  std::vector<ObjectRef<Image>> lige_image;  // emblem: 0 own, 1 opponent
  std::vector<Sprite> lige_sprite;           // emblems of leagues 1-4
  ObjectRef<GameObject> pregamePanel;
  ObjectRef<Text> pregameCountdownText;
  float _refreshInterval = 0.25f;  // real seconds

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  // The header and panel from what is known now (skipped when a required widget is missing).
  void SafeRefreshAll();
  bool pregameEverCompleted() const { return _pregameEverCompleted; }

 private:
  bool TryGetManager();
  bool ValidateUIRefs();
  void SetUsernamesUI();
  void SetLeagueAndCupUI();
  void SetLeagueVisual(bool isMine, int leagueIndex);
  void SetPregameOverlayUI();
  bool BothPlayersPresentClient() const;
  bool ValidateSprites();
  bool OpponentIsPlayer2() const;
  static void WarnOnce(std::string_view key);

  manager_online* _manager = nullptr;
  ObjectRef<GameObject> managerObject_;
  bool _pregameEverCompleted = false;
  float _refreshTimer = 0;
};

}  // namespace zelvaro

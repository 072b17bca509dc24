#pragma once

#include <optional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/ObjectRef.h"
#include "engine/Routine.h"
#include "matchmaking/MatchResultRewards.h"
#include "progression/ProfileUploadRequest.h"

namespace zelvaro {

class GameObject;
class manager_online;
class receive_pack;
class SoundManager;

// The result screen of an online match: watches the match state, shows the result panel once
// the match is over, and applies the rewards when the player continues.
//
// The final state is kept when the panel is filled: the match server leaves soon after its
// final whistle and takes the replicated match state with it, while the player may look at the
// panel for as long as he likes.
class manager_finish_online2 : public Behaviour {
 public:
  ObjectRef<manager_online> managerOnline;  // manager_online; looked up by tag when not set
  receive_pack* receivePack = nullptr;      // receive_pack
  GameObject* ErrorNetwork = nullptr;       // removed when leaving the scene
  SoundManager* sounds = nullptr;           // "Referee_end", "Match_Won", "Match_Lost"
  int emblems = 4;                          // ligue_sprite's count
  bool one_time1 = true;
  std::string ManagerTag = "manager_online";
  float _nextFindTime = 0;
  ResultPanelView finish;  // the result panel
  // The profile upload forced on the way back to the menu (a guest's sender sends nothing).
  ProfileUploadRequest FullProfileSenderV2;
  float uploadWaitSeconds = 12;  // real seconds the way back waits for that upload at most

  void Awake() override;
  void Update() override;
  void FillFinishUI_Safe();
  // Bound to the panel's continue control: applies the rewards, once however often it is
  // pressed. Without a match state (live or kept) nothing is applied.
  void continue_rult();
  bool continued() const { return continued_; }
  // The continue control's way out: forces the profile upload, waits for it (at most
  // uploadWaitSeconds), then loadscene(scene). Runs once.
  void ReturnAfterUpload(const std::string& scene);
  // For the panel's controls: stops this App's networking (host, client or server), then loads
  // the scene; loadscene2 loads it without stopping anything.
  void loadscene(const std::string& scene);
  void loadscene2(const std::string& scene);

 private:
  void FindManager();
  std::optional<MatchFinalState> Final() const;
  Routine UploadThenLoad(std::string scene);
  std::optional<MatchFinalState> kept_;
  bool continued_ = false;
  bool returning_ = false;
};

}  // namespace zelvaro

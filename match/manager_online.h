#pragma once

#include <string>
#include <string_view>

#include "engine/ObjectRef.h"
#include "engine/Routine.h"
#include "match/Role.h"
#include "match/rules/PlayerDetails.h"
#include "net/NetworkBehaviour.h"
#include "net/RemoteFunction.h"
#include "net/SyncVar.h"

namespace zelvaro {

// The match-state object (tag "manager_online"): score, clock, finish flag, the pre-match wait
// and what each phone told the server about its player. The server runs the pre-match wait and
// the clock in real time; phones show score, clock and banner, play the goal and end sounds,
// count their own player's goals in the saved-state store and submit the local player's
// details and head once.
class manager_online : public NetworkBehaviour {
 public:
  // Synchronised, in wire order.
  SyncVar<int> goal_player1{this, 0, &manager_online::OnGoalPlayer1Changed};
  SyncVar<int> goal_player2{this, 0, &manager_online::OnGoalPlayer2Changed};
  SyncVar<int> timer{this, 100, &manager_online::OnTimerChanged};  // seconds left
  SyncVar<bool> finish_game{this, false, &manager_online::OnFinishGameChanged};
  SyncVar<GameObject*> ball{this};
  SyncVar<int> pregame_timer{this, 15, &manager_online::OnPregameChanged};
  SyncVar<bool> pregame_done{this, false, &manager_online::OnPregameDoneChanged};
  SyncVar<std::string> username_player1{this, ""};
  SyncVar<std::string> username_player2{this, ""};
  SyncVar<std::string> team_player1{this, ""};
  SyncVar<std::string> team_player2{this, ""};
  SyncVar<int> league_player1{this, 1};
  SyncVar<int> league_player2{this, 1};
  SyncVar<int> cup_player1{this, 0};
  SyncVar<int> cup_player2{this, 0};
  SyncVar<std::string> head_player1{this, ""};
  SyncVar<std::string> head_player2{this, ""};

  // Longest wait for both players after the server starts, seconds; not synchronised.
  int pregameDuration = 15;

  // From any phone (the object belongs to no client); applied only for the sender's own side.
  Command<int, std::string, int, int, std::string> Cmd_SubmitPlayerMeta{
      this, "Cmd_SubmitPlayerMeta", &manager_online::SubmitPlayerMeta, Ownership::NotRequired};
  Command<int, std::string> Cmd_SubmitHead{this, "Cmd_SubmitHead", &manager_online::SubmitHead,
                                           Ownership::NotRequired};

  // Server: what the two commands apply once the sender holds `side` (1 or 2); the server
  // submits the details of a side it plays with its bot here too.
  void ApplySideDetails(int side, const std::string& username, int league, int cup,
                        const std::string& team);
  void ApplySideHead(int side, const std::string& headKey);

  // Server: an avatar of each side exists.
  bool BothPlayersPresentServer() const;
  // The local side from the plain setting "choise_pl_online" (absent: "player1").
  static bool IAmP1Local();
  static bool IsLocalPreferred(std::string_view wanted);
  // The local player's league step and cups in a season, from the saved-state markers.
  static rules::LeagueAndCup DetermineLeagueAndCup(int season);
  // Starts (or stops) the sound at a 1-based position of "sounds_manager".
  void PlaySoundSafe(int soundIndex1Based, bool play);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnStartServer() override;
  // Server: the match clock began (both players arrived in time).
  bool matchClockStarted() const { return mainTimerStarted_; }

 private:
  Routine PregameWait();
  Routine MatchClock();
  Routine SubmitDetailsOnce();
  Routine SubmitHeadOnce();
  void DestroyBallEverywhere();
  int SenderSideNumber() const;
  void SubmitPlayerMeta(int plNumber, std::string username, int league, int cup, std::string team);
  void SubmitHead(int plNumber, std::string headKey);

  void FindSceneParts();
  void ShowScores();
  void ShowBanner();
  void ShowClock(int seconds);
  void ShowPregame(int seconds);
  void HideNets();
  void CountGoal(int scorerSide);
  void CountNewGoals(int side, int score);
  void MakeLoserCry(Role loser);
  void PlayEndSoundOnce();

  void OnGoalPlayer1Changed(int, int);
  void OnGoalPlayer2Changed(int, int);
  void OnTimerChanged(int, int now);
  void OnFinishGameChanged(bool, bool now);
  void OnPregameChanged(int, int now);
  void OnPregameDoneChanged(bool, bool now);

  ObjectRef<GameObject> goalPlayer1Text_;
  ObjectRef<GameObject> goalPlayer2Text_;
  ObjectRef<GameObject> timer_text_;
  ObjectRef<GameObject> banner_goal_text_;
  ObjectRef<GameObject> pregame_text_;
  ObjectRef<GameObject> rightNet_;
  ObjectRef<GameObject> leftNet_;
  ObjectRef<GameObject> soundsManager_;
  bool metaSubmitted_ = false;
  bool headSubmitted_ = false;
  bool endSfxPlayed_ = false;
  bool mainTimerStarted_ = false;
};

}  // namespace zelvaro

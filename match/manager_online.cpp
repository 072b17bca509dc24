/*
 * Keeps a match's score, clock and player details on the server and shows them on the phones.
 * OnStartServer resets the state and starts PregameWait, which either ends the match at once or
 * goes on to MatchClock; both endings set finish_game and remove the ball. On the phones, change
 * handlers redraw the texts, count goals and hide the nets, while Update refreshes the banner and
 * watches for the end sound. Start also sends the local player's details and head, which the
 * server accepts only for the side whose avatar the sender holds.
 */
#include "match/manager_online.h"

#include <algorithm>

#include "common/base/Log.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/find.h"
#include "match/MatchScreen.h"
#include "match/NetworkManagerFootball.h"
#include "match/rules/GoalTally.h"
#include "match/rules/MatchTexts.h"
#include "net/NetworkConnection.h"
#include "net/NetworkManager.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {
namespace {

Role LocalSide() {
  return manager_online::IAmP1Local() ? Role::Player1 : Role::Player2;
}

void AddTo(const IntKey& key, int amount) {
  // Changes the stored value only; CountGoal calls Save once after its three additions.
  SecurePlayerPrefs::Set(key, SecurePlayerPrefs::Get(key) + amount);
}

int SeasonNumber() {
  return SecurePlayerPrefs::Get(saved_state::SeasonNumber());
}

}  // namespace

bool manager_online::IAmP1Local() {
  return IsLocalPreferred("player1");
}

bool manager_online::IsLocalPreferred(std::string_view wanted) {
  return PlayerPrefs::Get(plain_settings::ChoisePlOnline()) == wanted;
}

rules::LeagueAndCup manager_online::DetermineLeagueAndCup(int season) {
  return rules::DetermineLeagueAndCup(
      season, [](const PresenceKey& key) { return SecurePlayerPrefs::Has(key); },
      [](const IntKey& key) { return SecurePlayerPrefs::Get(key); });
}

bool manager_online::BothPlayersPresentServer() const {
  if (!isServer()) {
    LogWarning("[manager_online] BothPlayersPresentServer is a server operation.");
    return false;
  }
  // Presence means a tagged avatar exists, so a side spawned for the server's bot counts as well.
  return GameObject::FindWithTag("player1") != nullptr &&
         GameObject::FindWithTag("player2") != nullptr;
}

void manager_online::OnStartServer() {
  goal_player1 = 0;
  goal_player2 = 0;
  // The configured match length is kept and only a negative one is raised: 90 stays 90, -5 becomes
  // 0.
  timer = std::max(timer.get(), 0);
  finish_game = false;
  mainTimerStarted_ = false;
  // An empty name marks a side whose details have not arrived; ServerBot waits on this.
  username_player2 = "";
  username_player1 = "";
  team_player2 = "";
  team_player1 = "";
  league_player2 = 1;
  league_player1 = 1;
  cup_player2 = 0;
  cup_player1 = 0;
  head_player2 = "";
  head_player1 = "";
  pregame_timer = std::max(pregameDuration, 0);
  pregame_done = false;
  // Started last, since the routine reads the countdown and flags set above.
  StartCoroutine(PregameWait());
}

// Starts with the server, not with a join: both phones must arrive within pregameDuration.
Routine manager_online::PregameWait() {
  // Presence is tested before each one-second wait. With a countdown of 3 and one side absent, it
  // waits three times and leaves at 0; with both present at the start it does not wait at all.
  while (pregame_timer >= 1 && !BothPlayersPresentServer()) {
    co_await WaitForSecondsRealtime(1.0f);
    pregame_timer = pregame_timer - 1;
  }
  // Asked again after the loop, so a player who arrives during the very last second still gets the
  // match.
  bool bothPresent = BothPlayersPresentServer();
  pregame_done = true;
  pregame_timer = 0;
  if (!bothPresent) {
    // A match without both sides ends here, with no time played.
    timer = 0;
    finish_game = true;
    DestroyBallEverywhere();
    co_return;
  }
  mainTimerStarted_ = true;
  if (timer >= 1) co_await MatchClock();
}

// Counts on through goals and departures: a match always lasts `timer` seconds.
Routine manager_online::MatchClock() {
  while (timer > 0) {
    // Real time, so a changed game time scale does not stretch the match. A timer of 90 takes 90
    // of these waits.
    co_await WaitForSecondsRealtime(1.0f);
    timer = timer - 1;
  }
  finish_game = true;
  DestroyBallEverywhere();
}

void manager_online::DestroyBallEverywhere() {
  GameObject* current = ball.get();
  // An empty reference means there is no ball left to remove, which makes a repeated call
  // harmless.
  if (current == nullptr) return;
  if (NetworkManager* manager = NetworkManager::ForCurrentApp()) manager->server().Destroy(current);
  ball = nullptr;
}

int manager_online::SenderSideNumber() const {
  // Gives 0 when there is no sender, no avatar or no side tag. As 0 matches neither side, the
  // callers then refuse the command.
  NetworkConnection* sender = commandSender();
  GameObject* avatar = sender != nullptr ? sender->playerObject : nullptr;
  if (avatar == nullptr) return 0;
  if (avatar->CompareTag("player1")) return 1;
  if (avatar->CompareTag("player2")) return 2;
  return 0;
}

void manager_online::SubmitPlayerMeta(int plNumber, std::string username, int league, int cup,
                                      std::string team) {
  if (!isServer()) return;
  // Any number but 1 is read as side 2, then compared with the sender's avatar, so a phone cannot
  // write the other side's details by naming its number.
  int side = plNumber == 1 ? 1 : 2;
  if (SenderSideNumber() != side) {
    LogWarning("[manager_online] Player details for a side the sender does not hold; ignored.");
    return;
  }
  ApplySideDetails(side, username, league, cup, team);
}

void manager_online::ApplySideDetails(int side, const std::string& username, int league, int cup,
                                      const std::string& team) {
  auto& name = side == 1 ? username_player1 : username_player2;
  // The rule sees the stored name along with the new values. If it refuses, none of the four
  // fields is written, so a side never ends up with half of a submission.
  rules::SideDetails details{name.get(), "", 1, 0, ""};
  if (!rules::ApplyPlayerMeta(details, username, league, cup, team)) return;
  name = details.username;
  (side == 1 ? league_player1 : league_player2) = details.league;
  (side == 1 ? cup_player1 : cup_player2) = details.cup;
  (side == 1 ? team_player1 : team_player2) = details.team;
}

void manager_online::SubmitHead(int plNumber, std::string headKey) {
  if (!isServer()) return;
  int side = plNumber == 1 ? 1 : 2;
  if (SenderSideNumber() != side) {
    LogWarning("[manager_online] Head for a side the sender does not hold; ignored.");
    return;
  }
  ApplySideHead(side, headKey);
}

void manager_online::ApplySideHead(int side, const std::string& headKey) {
  rules::SideDetails details;
  // A refused head leaves the side's stored one in place.
  if (!rules::ApplyHead(details, headKey)) return;
  (side == 1 ? head_player1 : head_player2) = details.head;
}

void manager_online::Awake() {
  FindSceneParts();
}

void manager_online::FindSceneParts() {
  GameObject* canvas = GameObject::FindIncludingInactive("Canvas");
  auto text = [canvas](ObjectRef<GameObject>& field, std::string_view name) {
    // Only empty fields are filled, so parts already found are kept and the function can be called
    // again at any time.
    if (!field && canvas != nullptr) field = find::name(canvas, name);
  };
  text(goalPlayer1Text_, "goalPlayer1Text");
  text(goalPlayer2Text_, "goalPlayer2Text");
  text(timer_text_, "timer_text");
  text(banner_goal_text_, "banner_goal_text");
  text(pregame_text_, "pregame_text");
  if (!rightNet_) rightNet_ = GameObject::FindWithTag("RightNet");
  if (!leftNet_) leftNet_ = GameObject::FindWithTag("LeftNet");
  if (!soundsManager_) soundsManager_ = GameObject::Find("sounds_manager");
}

void manager_online::Start() {
  // Draws the current values once, so the texts are right even before a change handler has run.
  ShowScores();
  ShowBanner();
  ShowClock(timer);
  ShowPregame(pregame_timer);
  // An instance that is also the server sends no details of its own.
  if (isClient() && !isServer()) {
    StartCoroutine(SubmitDetailsOnce());
    StartCoroutine(SubmitHeadOnce());
  }
}

Routine manager_online::SubmitDetailsOnce() {
  if (metaSubmitted_) co_return;
  co_await NextFrame();
  int side = SideNumberFromSetting(PlayerPrefs::Get(plain_settings::ChoisePlOnline()));
  std::string username = rules::Trimmed(SecurePlayerPrefs::Get(saved_state::Username()));
  std::string team = rules::Trimmed(SecurePlayerPrefs::Get(saved_state::SelectedTeam()));
  rules::LeagueAndCup standing = DetermineLeagueAndCup(SeasonNumber());
  standing = rules::NormaliseLeagueAndCup(standing.league, standing.cup);
  // Without a name nothing is sent and metaSubmitted_ stays false; the flag is set only after the
  // command has gone out.
  if (username.empty()) co_return;
  Cmd_SubmitPlayerMeta(side, username, standing.league, standing.cup, team);
  metaSubmitted_ = true;
}

Routine manager_online::SubmitHeadOnce() {
  if (headSubmitted_) co_return;
  co_await NextFrame();
  int side = SideNumberFromSetting(PlayerPrefs::Get(plain_settings::ChoisePlOnline()));
  std::string head = rules::Trimmed(SecurePlayerPrefs::Get(saved_state::SelectedPlayer()));
  if (head.empty()) co_return;
  Cmd_SubmitHead(side, head);
  headSubmitted_ = true;
}

void manager_online::Update() {
  ShowBanner();
  PlayEndSoundOnce();
}

void manager_online::ShowScores() {
  if (!goalPlayer1Text_ && !goalPlayer2Text_) return;
  // The first text shows the local player's score whichever side that is: on side 2 at 1 to 3,
  // goalPlayer1Text_ gets the 3.
  auto [mine, theirs] = rules::ScoreTexts(IAmP1Local(), goal_player1, goal_player2);
  SetTextOf(goalPlayer1Text_.get(), mine);
  SetTextOf(goalPlayer2Text_.get(), theirs);
}

void manager_online::ShowBanner() {
  SetTextOf(banner_goal_text_.get(), rules::GoalBannerText(goal_player1, goal_player2));
}

void manager_online::ShowClock(int seconds) {
  SetTextOf(timer_text_.get(), rules::ClockText(seconds));
}

void manager_online::ShowPregame(int seconds) {
  SetTextOf(pregame_text_.get(), rules::PregameText(seconds));
}

void manager_online::HideNets() {
  // Searched again because a net may not have been found when Awake ran.
  FindSceneParts();
  if (rightNet_) rightNet_->SetActive(false);
  if (leftNet_) leftNet_->SetActive(false);
}

void manager_online::PlaySoundSafe(int soundIndex1Based, bool play) {
  // Repeats the lookup when Awake found no sound manager or this is called before it.
  if (!soundsManager_) soundsManager_ = GameObject::Find("sounds_manager");
  PlayBankSound(soundsManager_.get(), soundIndex1Based, play);
}

// The phone's own tally: its player's goals, conceded goals and season crowns.
void manager_online::CountGoal(int scorerSide) {
  ShowScores();
  ShowBanner();
  Role scorer = scorerSide == 1 ? Role::Player1 : Role::Player2;
  // The scorer's opponent conceded, so the cry goes to the other role's avatar.
  MakeLoserCry(OtherRole(scorer));
  PlaySoundSafe(8, true);
  PlaySoundSafe(6, true);
  // The tally is seen from this phone's side, so the same goal adds to different counters on the
  // two phones.
  rules::GoalTally tally = rules::TallyGoal(scorer, LocalSide());
  GameObject* canvas = GameObject::FindIncludingInactive("Canvas");
  GameObject* panel = find::name(canvas, tally.ownGoal ? "gool_me" : "gool_you");
  if (panel == nullptr) return;
  panel->SetActive(true);
  int season = SeasonNumber();
  AddTo(saved_state::NumberCrown(season), tally.crownsAdded);
  AddTo(saved_state::GoalsScored(), tally.goalsAdded);
  AddTo(saved_state::GoalsConceded(), tally.concededAdded);
  SecurePlayerPrefs::Save();
  // Side 1 plays towards smaller x, so its goals belong to the left net. Only these two sounds
  // depend on finding the net; the tally is already saved.
  if (GameObject::FindWithTag(scorerSide == 1 ? "LeftNet" : "RightNet") != nullptr) {
    PlayNamedSound("Referee");
    PlayNamedSound("Goal");
  }
}

// The conceding avatar's eyes cry; the heads' celebration belongs to the match visuals.
void manager_online::MakeLoserCry(Role loser) {
  GameObject* avatar = GameObject::FindWithTag(RoleTag(loser));
  GameObject* eyes = find::name(avatar, "EyeCry");
  Animator* animator = eyes ? eyes->GetComponent<Animator>() : nullptr;
  if (animator != nullptr) animator->SetTrigger("cry");
}

// A phone back from a lost connection gets the whole score again: only goals it has not
// counted yet count.
void manager_online::OnGoalPlayer1Changed(int, int now) {
  CountNewGoals(1, now);
}
void manager_online::OnGoalPlayer2Changed(int, int now) {
  CountNewGoals(2, now);
}

void manager_online::CountNewGoals(int side, int score) {
  auto* network = dynamic_cast<NetworkManagerFootball*>(NetworkManager::ForCurrentApp());
  // Each uncounted goal runs CountGoal once: a phone that has counted 1 and receives a score of 3
  // runs it twice. Under another kind of manager, every change counts as one goal.
  const int fresh = network != nullptr ? network->TakeUncountedGoals(side, score) : 1;
  for (int goal = 0; goal < fresh; ++goal) CountGoal(side);
}

void manager_online::OnTimerChanged(int, int now) {
  ShowClock(now);
  // The nets are hidden here and in OnFinishGameChanged, so the order in which the two changes
  // arrive does not matter.
  if (now <= 0) HideNets();
}

void manager_online::OnFinishGameChanged(bool, bool now) {
  if (!now) return;
  HideNets();
  // If this phone still holds a timer of 1 or more when the end arrives, the clock text goes to 0
  // instead of stopping at the old value.
  if (timer >= 1) ShowClock(0);
}

void manager_online::OnPregameChanged(int, int now) {
  ShowPregame(now);
}

void manager_online::OnPregameDoneChanged(bool, bool now) {
  // Shows the text for 0 even if the countdown's own last change has not arrived yet.
  if (now) ShowPregame(0);
}

void manager_online::PlayEndSoundOnce() {
  if (endSfxPlayed_ || !finish_game) return;
  // Set before the sound is chosen, so a result that has no sound is not looked up again every
  // frame.
  endSfxPlayed_ = true;
  if (std::optional<int> sound = rules::EndOfMatchSound(LocalSide(), goal_player1, goal_player2)) {
    PlaySoundSafe(*sound, true);
  }
}

}  // namespace zelvaro

/*
 * Keeps the header and waiting panel current by polling. Update looks for the match-state object
 * every frame but rewrites the widgets only once per interval, while OnEnable refreshes at once.
 * Each refresh drops a stale manager pointer and checks the required widgets before the three
 * setters run, since they use those widgets unchecked. The setters accept a null _manager and then
 * show default values for the opponent.
 */
#include "match/screen/manager_online3.h"

#include <set>

#include "common/base/Log.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/manager_online.h"
#include "match/rules/PlayerDetails.h"
#include "match/rules/PrematchOverlay.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {
namespace {

constexpr std::string_view kUnknownOpponent = "بازیکن ناشناس";

}  // namespace

void manager_online3::WarnOnce(std::string_view key) {
  // Static, so all instances share it and a message repeated at each refresh is logged once per
  // run of the program.
  static std::set<std::string, std::less<>> warnedKeys;
  if (!warnedKeys.insert(std::string(key)).second) return;
  LogWarning("[manager_online3] " + std::string(key));
}

void manager_online3::Awake() { TryGetManager(); }

bool manager_online3::TryGetManager() {
  // The raw _manager is used only while managerObject_ still refers to its object; once that is
  // gone, the pointer is cleared and the search by tag starts again.
  if (_manager != nullptr && managerObject_) return true;
  _manager = nullptr;
  GameObject* object = GameObject::FindWithTag("manager_online");
  if (object == nullptr) return false;
  _manager = object->GetComponent<manager_online>();
  if (_manager == nullptr) {
    WarnOnce("the object tagged manager_online has no manager_online");
    return false;
  }
  managerObject_ = object;
  return true;
}

void manager_online3::OnEnable() {
  // Enabling starts with the flag cleared; the refresh below sets it again if the waiting phase is
  // already over.
  _pregameEverCompleted = false;
  _refreshTimer = 0;
  SafeRefreshAll();
}

// The look-up repeats every frame until the match state has arrived.
void manager_online3::Update() {
  TryGetManager();
  // Unscaled time keeps the refresh going when game time is slowed or stopped. Resetting to 0
  // makes a long frame cause one refresh, not several.
  _refreshTimer += Time::unscaledDeltaTime();
  if (_refreshTimer < _refreshInterval) return;
  _refreshTimer = 0;
  SafeRefreshAll();
}

void manager_online3::SafeRefreshAll() {
  // Repeated here because OnEnable and outside callers can arrive without a TryGetManager just
  // before.
  if (!managerObject_) _manager = nullptr;
  if (!ValidateUIRefs()) return;
  SetUsernamesUI();
  SetLeagueAndCupUI();
  SetPregameOverlayUI();
}

bool manager_online3::ValidateUIRefs() {
  bool ok = true;
  const std::pair<const ObjectRef<Text>*, const char*> required[] = {
      {&username1, "username1 missing"},
      {&username2, "username2 missing"},
      {&cup1, "cup1 missing"},
      {&cup2, "cup2 missing"}};
  for (auto [ref, warning] : required) {
    // The loop runs on after a miss, so every absent text gets its own warning in one pass.
    if (!*ref) {
      WarnOnce(warning);
      ok = false;
    }
  }
  if (lige_image.size() < 2) {
    WarnOnce("lige_image length must be >= 2");
    ok = false;
  }
  if (pregamePanel && !pregameCountdownText) {
    WarnOnce("pregamePanel set but pregameCountdownText is null (optional but recommended)");
  }
  return ok;
}

// The match state stores details by side, not by own and opponent: the phone on side 2 must read
// the player 1 fields.
bool manager_online3::OpponentIsPlayer2() const { return manager_online::IAmP1Local(); }

void manager_online3::SetUsernamesUI() {
  const std::string own = rules::Trimmed(SecurePlayerPrefs::Get(saved_state::Username()));
  // A saved name of nothing but spaces is empty after trimming and gives way to the profile's
  // default.
  username1->text = own.empty() ? std::string(saved_state::kUsernameOnProfile) : own;
  std::string opponent;
  if (_manager != nullptr) {
    opponent = OpponentIsPlayer2() ? _manager->username_player2.get() : _manager->username_player1.get();
  }
  username2->text = opponent.empty() ? std::string(kUnknownOpponent) : opponent;
}

void manager_online3::SetLeagueAndCupUI() {
  const int season = SecurePlayerPrefs::Get(saved_state::SeasonNumber());
  cup1->text = std::to_string(SecurePlayerPrefs::Get(saved_state::ChampValue(season)));
  int cups = 0;
  int league = 1;
  if (_manager != nullptr) {
    const bool p2 = OpponentIsPlayer2();
    // A negative count is shown as 0.
    cups = std::max(0, p2 ? _manager->cup_player2.get() : _manager->cup_player1.get());
    league = rules::ClampLeague(p2 ? _manager->league_player2.get() : _manager->league_player1.get());
  }
  cup2->text = std::to_string(cups);
  SetLeagueVisual(true, manager_online::DetermineLeagueAndCup(season).league);
  SetLeagueVisual(false, league);
}

bool manager_online3::ValidateSprites() {
  if (lige_sprite.size() >= 4) return true;
  WarnOnce("lige_sprite length must be >= 4");
  return false;
}

void manager_online3::SetLeagueVisual(bool isMine, int leagueIndex) {
  if (!ValidateSprites()) return;
  const int league = rules::ClampLeague(leagueIndex);
  if (Image* emblem = lige_image[isMine ? 0 : 1].get()) {
    // Index 3 is reached for league 4, hence the minimum of four sprites checked above.
    emblem->sprite = lige_sprite[static_cast<std::size_t>(league - 1)];
  }
  Text* cups = (isMine ? cup1 : cup2).get();
  if (GameObject* badge = cups->gameObject().parent()) {
    // The whole badge, icon and number, shows only in league 4. Comparing first avoids a needless
    // SetActive at every refresh.
    if (badge->activeSelf() != (league == 4)) badge->SetActive(league == 4);
  }
}

bool manager_online3::BothPlayersPresentClient() const {
  return GameObject::FindWithTag("player1") != nullptr && GameObject::FindWithTag("player2") != nullptr;
}

void manager_online3::SetPregameOverlayUI() {
  if (!pregamePanel && !pregameCountdownText) return;
  bool shown = false;
  if (_manager != nullptr) {
    // Either sign ends the waiting phase: the server's flag, or both tagged avatars in the scene.
    // The flag then stays set, so a timer still above 0 cannot reopen the panel.
    if (_manager->pregame_done.get() || BothPlayersPresentClient()) _pregameEverCompleted = true;
    if (!_pregameEverCompleted) {
      shown = !_manager->finish_game.get() && _manager->pregame_timer.get() > 0;
      if (shown && pregameCountdownText) {
        pregameCountdownText->text = rules::FormatMMSS(_manager->pregame_timer.get());
      }
    }
  }
  // Without a match state shown is still false, so the panel is hidden.
  if (pregamePanel && pregamePanel->activeSelf() != shown) pregamePanel->SetActive(shown);
}

}  // namespace zelvaro

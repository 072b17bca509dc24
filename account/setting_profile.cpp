/*
 * Fills one profile screen from two sources: the saved-state store for the player's own profile,
 * or the loader's summary for somebody else's. Both ways end in Fill, which writes the texts and
 * pictures. A stored marker, "me" or "you", records whose profile is open, and Update combines it
 * with the loader's flags to choose between content, loading indicator and failure notice. A
 * single coroutine handle covers the fill that waits for a summary, so opening or closing the
 * screen cancels one left over from before.
 */
#include "account/setting_profile.h"

#include <algorithm>

#include "account/ProfileViewLoader.h"
#include "engine/GameObject.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "presentation/SoundManager.h"

namespace zelvaro {
namespace {

// Touches the object only on a real change, since Update passes through here for three objects on
// every call. A null object is skipped, so a link may stay unset.
void Show(GameObject* object, bool shown) {
  if (object != nullptr && object->activeSelf() != shown) object->SetActive(shown);
}

void Write(Text* text, const std::string& value) {
  if (text != nullptr && text->text != value) text->text = value;
}

// Gives null for a missing object or too few children, which Write accepts, so the two calls can
// be nested without a check between them.
Text* TextOfChild(GameObject* object, std::size_t index) {
  if (object == nullptr || object->childCount() <= index) return nullptr;
  return object->GetChild(index)->GetComponent<Text>();
}

Image* ImageOfChild(GameObject* object, std::size_t index) {
  if (object == nullptr || object->childCount() <= index) return nullptr;
  return object->GetChild(index)->GetComponent<Image>();
}

}  // namespace

// Searches from the top down, so the first mark found is the highest: with leagues 2 and 3 both
// marked the result is 3. League 1 needs no mark, as it is the fallback.
int OwnLeague(int season) {
  for (int league = 4; league >= 2; --league) {
    if (SecurePlayerPrefs::Has(saved_state::League(league, season))) return league;
  }
  return 1;
}

void setting_profile::Update() {
  // The own profile counts as loaded at once and hides the notice, whatever state the loader was
  // left in by an earlier visit to another player.
  const bool mine = SecurePlayerPrefs::Get(saved_state::SetProf()) == "me";
  const bool loaded = _ProfileViewLoader != nullptr && _ProfileViewLoader->hasProfileData;
  Show(loading, !(mine || loaded));
  Show(prof, mine || loaded);
  Show(net_error, !mine && _ProfileViewLoader != nullptr && _ProfileViewLoader->loadFailed);
}

void setting_profile::profile_me2() {
  // A fill still waiting for another player's summary would otherwise overwrite the own values
  // once that summary arrived.
  StopCoroutine(filling_);
  SecurePlayerPrefs::Set(saved_state::SetProf(), "me");
  season_number = SecurePlayerPrefs::Get(saved_state::SeasonNumber());
  const std::string name = SecurePlayerPrefs::Get(saved_state::Username());
  // A card counts as unlocked when its key exists in the store, whatever value it holds: 3 such
  // cards in a catalogue of 16 read "3/16".
  const int unlocked = static_cast<int>(std::count_if(
      manager_players.begin(), manager_players.end(),
      [](const ProfileCard& card) { return SecurePlayerPrefs::Has(saved_state::CardUnlocked(card.key)); }));
  const int levelValue = SecurePlayerPrefs::Has(saved_state::Level()) ? SecurePlayerPrefs::Get(saved_state::Level()) : 1;
  Fill(name.empty() ? std::string(saved_state::kUsernameOnProfile) : name, levelValue,
       OwnLeague(season_number), SecurePlayerPrefs::Get(saved_state::ChampValue(season_number)),
       SecurePlayerPrefs::Get(saved_state::Wins()), SecurePlayerPrefs::Get(saved_state::GoalsScored()),
       SecurePlayerPrefs::Get(saved_state::GoalsConceded()),
       std::to_string(unlocked) + "/" + std::to_string(manager_players.size()),
       SecurePlayerPrefs::Get(saved_state::SelectedPlayer()));
  Opened();
}

void setting_profile::profile_you(const std::string& user) {
  SecurePlayerPrefs::Set(saved_state::SetProf(), "you");
  Opened();  // first: the loader's and the fill's routines run on the shown screen
  if (_ProfileViewLoader != nullptr) _ProfileViewLoader->LoadProfileForUsername(user);
  StopCoroutine(filling_);
  filling_ = StartCoroutine(FillOther());
}

void setting_profile::close() {
  StopCoroutine(filling_);
  Show(profile, false);
}

void setting_profile::Opened() {
  if (sounds != nullptr) sounds->Play("click");
  SecurePlayerPrefs::Save();
  Show(profile, true);
}

Routine setting_profile::FillOther() {
  // Without a loader the condition stays false and the routine just waits until it is stopped.
  co_await WaitUntil([this] { return _ProfileViewLoader != nullptr && _ProfileViewLoader->hasProfileData; });
  const ProfileSummary& other = _ProfileViewLoader->currentProfile;
  // An entry with value 0 is a card listed but not owned, so it stays out of the count.
  const auto owned = std::count_if(other.player_hps.begin(), other.player_hps.end(),
                                   [](const wire::IntKV& entry) { return entry.value > 0; });
  const std::string cards = other.player_hps.empty()
                                ? "0/16"
                                : std::to_string(owned) + "/" + std::to_string(manager_players.size());
  Fill(other.username, other.level, other.league, other.champ_value, other.wins, other.goals,
       other.goals_un, cards, other.selected_player);
}

void setting_profile::Fill(const std::string& name, int levelValue, int league, int cups, int winCount,
                           int scored, int conceded, const std::string& cards,
                           const std::string& selected) {
  Write(username, name);
  Write(level, std::to_string(levelValue));
  // Turns a league of 1 to 4 into an index of 0 to 3. Values outside are pulled in first, so
  // league 0 uses entry 0 and the subtraction can't wrap below zero.
  const std::size_t entry = static_cast<std::size_t>(std::clamp(league, 1, 4) - 1);
  if (Image* picture = ImageOfChild(lig, 0); picture != nullptr && atlas != nullptr && entry < lig_sprite.size()) {
    picture->sprite = atlas->Get(lig_sprite[entry]);
  }
  if (entry < string_lig.size()) Write(TextOfChild(lig, 1), string_lig[entry]);
  Show(cup, league == 4);
  Write(TextOfChild(cup, 1), std::to_string(cups));
  Write(wins, std::to_string(winCount));
  Write(goals, std::to_string(scored));
  Write(un_goals, std::to_string(conceded));
  Write(cart_unable, cards);
  auto card = std::find_if(manager_players.begin(), manager_players.end(),
                           [&](const ProfileCard& c) { return c.key == selected; });
  // A selected key that is not in the catalogue leaves the card pictures as they were; the texts
  // above are already written by then.
  if (card == manager_players.end() || atlas == nullptr || selected_cart == nullptr) return;
  if (auto* frame = selected_cart->GetComponent<Image>()) frame->sprite = atlas->Get(card->frameSprite);
  if (GameObject* head = selected_cart->FindChild("head")) {
    if (auto* picture = head->GetComponent<Image>()) picture->sprite = atlas->Get(card->headSprite);
  }
}

}  // namespace zelvaro

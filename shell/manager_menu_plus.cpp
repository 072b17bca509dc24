/*
 * Copies saved values into the menu's widgets by polling: Update rereads the store every frame, so
 * a change made elsewhere shows up without a notification, while the league display and the
 * waiting notices are read once in Start. The league and gift decisions are made by functions that
 * receive facts or lookups gathered here. Button handlers pass their work on to the matchmaking,
 * panel and link objects, and leaving for another scene goes through load_scene so that the held
 * preload is dropped first.
 */
#include "shell/manager_menu_plus.h"

#include "common/base/Log.h"
#include "engine/Animator.h"
#include "engine/App.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "matchmaking/MatchEntry.h"
#include "matchmaking/Matchmaking.h"
#include "matchmaking/SceneActivator.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "platform/LinkOpener.h"
#include "progression/PanelKit.h"
#include "shell/MenuRules.h"
#include "shell/NumberText.h"
#include "shell/opening_animation.h"

namespace zelvaro {
namespace {

namespace keys = saved_state;

constexpr Color kOfferName{1, 235.0f / 255, 4.0f / 255, 1};  // RGB (255, 235, 4)
constexpr const char* kStartScene = "load_game";
constexpr int kExitHelpStep = 4;  // the tutorial hint a device starts at after leaving

// A count at or below zero is written back as 0, so -3 becomes 0 for the current season; a
// positive count is left untouched and causes no save.
void EnsureCups() {
  const auto key = keys::ChampValue(SecurePlayerPrefs::Get(keys::SeasonNumber()));
  if (SecurePlayerPrefs::Get(key) <= 0) {
    SecurePlayerPrefs::Set(key, 0);
    SecurePlayerPrefs::Save();
  }
}

// Binds a season to a key function and returns a lookup by gift number. A key that was never
// written gives nullopt, which keeps it distinct from a stored 0. Both captures are copies, so the
// lookup stays usable after this function returns.
template <typename Key>
GiftLookup StoredGift(Key (*key)(int, std::int32_t), std::int32_t season) {
  return [key, season](int gift) -> std::optional<int> {
    const Key stored = key(gift, season);
    if (!SecurePlayerPrefs::Has(stored)) return std::nullopt;
    return SecurePlayerPrefs::Get(stored);
  };
}

// Gathers what the store knows about one season's leagues for LeagueDisplayOf. The top league is
// recorded separately from the league number, so both can be set at once.
LeagueFacts ReadLeagueFacts(std::int32_t season) {
  LeagueFacts facts;
  facts.topLeague = SecurePlayerPrefs::Has(keys::League(4, season));
  // The higher league is tested first: a player holding the keys of leagues 2 and 3 counts as
  // league 3. With neither key, the default of LeagueFacts stands.
  if (SecurePlayerPrefs::Has(keys::League(3, season))) {
    facts.league = 3;
  } else if (SecurePlayerPrefs::Has(keys::League(2, season))) {
    facts.league = 2;
  }
  // Steps are numbered 1 to 6 in the keys but 0 to 5 in the array, and they are read for the
  // league chosen above, so this must follow that choice.
  for (int step = 1; step <= 6; ++step) {
    facts.steps[step - 1] = SecurePlayerPrefs::Has(keys::LeagueStep(facts.league, step, season));
  }
  if (facts.league >= 2 && SecurePlayerPrefs::Has(keys::GoldenStep(facts.league, season))) {
    facts.goldenStep = SecurePlayerPrefs::Get(keys::GoldenStep(facts.league, season));
  }
  return facts;
}

// Update calls this every frame, so SetActive is reached only when the state really changes.
void Show(GameObject* object, bool shown) {
  if (object != nullptr && object->activeSelf() != shown) object->SetActive(shown);
}

// Fills one step bar, or just hides it when the display has no step bars. The child counts are
// checked before each access, so a bar with fewer children gets only the parts it has.
void ShowStepBar(GameObject* bar, const LeagueDisplay& shown, const std::string& picture) {
  if (bar == nullptr) return;
  Show(bar, shown.stepBars);
  if (!shown.stepBars) return;
  if (auto* slider = bar->GetComponent<Slider>()) slider->SetValue(static_cast<float>(shown.sliderValue));
  if (bar->childCount() > 3) {
    SetSprite(bar->app().Service<SpriteAtlas>(), bar->GetChild(3)->GetComponent<Image>(), picture);
  }
  if (bar->childCount() > 4) {
    GameObject* markers = bar->GetChild(4);
    for (std::size_t i = 0; i < markers->childCount(); ++i) {
      // The marker is a zero-based child index: 2 shows the third marker and hides the others, and
      // a value matching no child hides them all.
      Show(markers->GetChild(i), static_cast<int>(i) == shown.marker);
    }
  }
}

void ShowPicture(Image* image, const std::string& sprite) {
  if (image != nullptr) SetSprite(image->gameObject().app().Service<SpriteAtlas>(), image, sprite);
}

}  // namespace

// The notices are hidden here because Awake runs before Start, which may show them again; hiding
// them later would wipe out a message that is waiting.
void manager_menu_plus::Awake() {
  EnsureCups();
  SetSenderActive();
  RefreshHeader();
  Show(null_pl, false);
  Show(server_lost, false);
}

void manager_menu_plus::Start() {
  SecurePlayerPrefs::Delete(keys::InGameOnline());
  EnsureCups();
  InvokeRepeating([this] { Caption(); }, kCaptionDelay, kCaptionInterval);
  SetSenderActive();
  ShowLeague();
  // The mark is used up once shown, and the deletion is saved, so the notice does not return the
  // next time the menu starts.
  if (SecurePlayerPrefs::Has(keys::OppentNull())) {
    Show(null_pl, true);
    SecurePlayerPrefs::Delete(keys::OppentNull());
    SecurePlayerPrefs::Save();
  }
  // This is a reference into the service, so clearing it below empties the stored message itself
  // and the next menu start finds none.
  std::string& notice = gameObject().app().Service<MatchEntry>().menuNotice;
  if (!notice.empty()) {
    Show(server_lost, true);
    if (server_lost_text != nullptr) server_lost_text->text = notice;
    notice.clear();
  }
}

void manager_menu_plus::Update() {
  SetSenderActive();
  RefreshBadges();
  RefreshHeader();
  Show(tekrari_user, hasTriedDuplicateUsername);
  Show(tekrari_user2, newUsernameExists);
  if (links != nullptr) links->Poll();
}

// The picture numbers index fixed arrays without a bounds check, so LeagueDisplayOf has to keep
// barPicture within 0 to 2 and leaguePicture within 0 to 3.
void manager_menu_plus::ShowLeague() {
  season_number = SecurePlayerPrefs::Get(keys::SeasonNumber());
  const LeagueDisplay shown = LeagueDisplayOf(ReadLeagueFacts(season_number));
  Show(cups, shown.cups);
  Show(ligue4, shown.cups);
  Show(ligue4_2, shown.cups);
  ShowStepBar(pele_lige, shown, lige_sprit_br[shown.barPicture]);
  ShowStepBar(pele_lige2, shown, lige_sprit_br[shown.barPicture]);
  ShowPicture(image_lige, lige_sprit[shown.leaguePicture]);
  ShowPicture(image_lige2, lige_sprit[shown.leaguePicture]);
}

// Recounts both kinds of waiting gifts from the store, using the season stored now rather than
// season_number, which is set only in ShowLeague. A count of zero hides the badge and leaves its
// old number in place, unseen until the next positive count overwrites it.
void manager_menu_plus::RefreshBadges() {
  const std::int32_t season = SecurePlayerPrefs::Get(keys::SeasonNumber());
  const int league = UnclaimedLeagueGifts(StoredGift(keys::GiftLeague, season));
  Show(gift2s, league > 0);
  if (league > 0 && gift2s != nullptr) {
    if (GameObject* number = gift2s->FindChild("number_gift")) {
      SetText(number->GetComponent<Text>(), std::to_string(league));
    }
  }
  const int track = UnclaimedTrackGifts(SecurePlayerPrefs::Get(keys::NumberCrown(season)),
                                        SecurePlayerPrefs::Has(keys::SeasonOffer(season)),
                                        StoredGift(keys::IndexGiftFree, season),
                                        StoredGift(keys::IndexGiftTiket, season));
  if (number_gifts != nullptr) {
    Show(number_gifts->gameObject().parent(), track > 0);
    if (track > 0) SetText(number_gifts, std::to_string(track));
  }
  if (animation_guft != nullptr) animation_guft->SetBool("mode", track > 0);
}

void manager_menu_plus::RefreshHeader() {
  const std::string coins = WithThousands(SecurePlayerPrefs::Get(keys::Coins()));
  const std::string gems = WithThousands(SecurePlayerPrefs::Get(keys::Gems()));
  SetText(gold_value, coins);
  SetText(gold_value2, coins);
  SetText(gem_value, gems);
  SetText(gem_value2, gems);
  const std::int32_t season = SecurePlayerPrefs::Get(keys::SeasonNumber());
  SetText(champ_value, WithThousands(SecurePlayerPrefs::Get(keys::ChampValue(season))));
  SetText(username_text, SecurePlayerPrefs::Get(keys::Username()));
  // The colour is set in both directions each frame, so the name turns white again when the
  // current season has no offer key.
  SetTextColor(username_text,
               SecurePlayerPrefs::Has(keys::SeasonOffer(season)) ? kOfferName : Color::White());
}

// Only the value 1 marks a guest; any other value counts as registered. Running this every frame
// switches the sender object on as soon as the flag changes.
void manager_menu_plus::SetSenderActive() {
  const bool registered = SecurePlayerPrefs::Get(keys::FakeUsername()) != 1;
  Show(FullProfileSenderV2, registered);
}

// The dots are written before they advance, so the first caption shows the initial single dot.
void manager_menu_plus::Caption() {
  if (matching1 != nullptr) matching1->text = "جستجوی حریف " + matching1_1;
  matching1_1 = NextCaptionDots(matching1_1);
}

// Notices from an earlier search are hidden first so they do not stay up during the new one.
void manager_menu_plus::play_online() {
  Show(null_pl, false);
  Show(server_lost, false);
  if (opening != nullptr) opening->open_matching();
  if (matchmaking != nullptr) matchmaking->StartMatchmaking();
}

void manager_menu_plus::cancel_matching() {
  if (matchmaking != nullptr) matchmaking->CancelMatchmaking();
  if (opening != nullptr) opening->close_matching();
}

void manager_menu_plus::save_acc_button() {
  const bool guest = SecurePlayerPrefs::Get(keys::FakeUsername()) == 1;
  Show(guest ? save_accant : nulluser, true);
}

// The order matters: both stores are wiped first, because the login mark and the help step written
// afterwards would otherwise be erased too. Both stores are saved before the start scene loads.
void manager_menu_plus::exit_account() {
  Show(load_game_2, true);
  PlayerPrefs::DeleteAll();
  SecurePlayerPrefs::DeleteAll();
  SecurePlayerPrefs::Mark(keys::OneTimeLogin());
  PlayerPrefs::Set(plain_settings::SelectHelp(), kExitHelpStep);
  PlayerPrefs::Save();
  SecurePlayerPrefs::Save();
  load_scene(kStartScene);
}

void manager_menu_plus::load_scene(const std::string& scene) {
  // The match-loading scene waits preloaded and held; leaving for another scene drops it, or the
  // new load would wait behind it.
  if (sceneActivator != nullptr && sceneActivator->asyncLoad != nullptr) {
    SceneManager::WithdrawLoad(*sceneActivator->asyncLoad);
  }
  SceneManager::LoadScene(scene);
}

// Calling an empty std::function throws, so this button and the next two do nothing until their
// screens are wired.
void manager_menu_plus::profile_button() {
  if (openProfile) openProfile();
}
void manager_menu_plus::leaderboard_button() {
  if (openLeaderboard) openLeaderboard();
}
void manager_menu_plus::friends_button() {
  if (openFriends) openFriends();
}

// The intent names the store's own package, and a failure is only logged.
void manager_menu_plus::OpenBazaarComments() {
  if (links == nullptr) return;
  AndroidIntent intent{kIntentActionEdit,
                       "bazaar://details?id=" + Application::identifier() + "&showAllReviews=true",
                       "com.farsitel.bazaar"};
  links->OpenIntent(intent, [](const std::string& message) {
    LogError("خطا در باز کردن کافه بازار: " + message);
  });
}

void manager_menu_plus::OpenBazaarUpdate() {
  if (links == nullptr) return;
  AndroidIntent intent{kIntentActionView, "bazaar://details/modal?id=" + Application::identifier(),
                       "com.farsitel.bazaar"};
  links->OpenIntent(intent, [](const std::string& message) {
    LogError("خطا در باز کردن کافه بازار: " + message);
  });
}

// Unlike the Bazaar intents, this one leaves the last field empty and relies on the link's scheme.
void manager_menu_plus::OpenMyketRating() {
  if (links == nullptr) return;
  AndroidIntent intent{kIntentActionView, "myket://comment?id=" + Application::identifier(), ""};
  links->OpenIntent(intent, [](const std::string& message) {
    LogError("Error opening Myket rating page: " + message);
  });
}

// Tries the store app first and falls back to its web page when that fails. The callbacks capture
// the opener and the address by value instead of the menu, so they do not depend on the menu still
// existing, but the opener must outlive them.
void manager_menu_plus::OpenMyketPage() {
  if (links == nullptr) return;
  LinkOpener* opener = links;
  const std::string webPage = linkSettings.storeWebPagePrefix + Application::identifier();
  opener->OpenUrl("myket://details?id=" + Application::identifier(),
                  [opener, webPage](const std::string& message) {
                    LogError("خطا در باز کردن مایکت: " + message);
                    opener->OpenUrl(webPage, [webPage](const std::string& why) {
                      LogError("[manager_menu_plus] could not open " + webPage + ": " + why);
                    });
                  });
}

void manager_menu_plus::telegram() { OpenPage(linkSettings.telegramPage); }
void manager_menu_plus::instagram() { OpenPage(linkSettings.instagramPage); }
void manager_menu_plus::rubika() { OpenPage(linkSettings.rubikaPage); }

void manager_menu_plus::OpenPage(const std::string& url) {
  if (links == nullptr) return;
  // The address is copied into the callback because the reference may no longer be valid when a
  // failure is reported.
  links->OpenUrl(url, [url](const std::string& message) {
    LogError("[manager_menu_plus] could not open " + url + ": " + message);
  });
}

}  // namespace zelvaro

/*
 * Builds the gallery pages of the account panels with made-up data. The builder first writes a
 * sample account to the saved state, then builds the panels, and leaves a GalleryOpener in the
 * scene carrying the page name. When that component starts, it fills in the sample data its page
 * needs and opens the matching panel. The scene name alone selects the page, so a new page needs
 * both an entry in the page list and a branch in the opener.
 */
#include "scenes/AccountGalleryScene.h"

#include <string_view>

#include "account/AccountPanels.h"
#include "account/ClientSettings.h"
#include "account/FriendsClient_NoAuth.h"
#include "account/ProfileViewLoader.h"
#include "account/TopPlayersManager.h"
#include "account/friend_manager.h"
#include "account/manager_rank.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "presentation/ScreenKit.h"
#include "progression/rules/CardCatalogue.h"
#include "scenes/RoadScenes.h"

namespace zelvaro {
namespace {

// The empty entry stands for the plain scene name; the others are appended to it after an
// underscore.
constexpr std::string_view kPages[] = {"",         "registered", "rename",  "rename_paid",    "profile",
                                       "other_profile", "leaderboard", "friends", "friends_guest",
                                       "friends_offline"};
// Shared by the stored season number and the season-keyed league and champion values, which have
// to agree on the season.
constexpr int kSeason = 3;

// Overwrites the account values in SecurePlayerPrefs; only the name and the guest flag differ
// between the two variants.
void WriteSampleAccount(bool guest) {
  using namespace saved_state;
  SecurePlayerPrefs::Set(Username(), guest ? "مهمان۴۸۲۱" : "آرش_فوتبالی");
  SecurePlayerPrefs::Set(FakeUsername(), guest ? 1 : 0);
  SecurePlayerPrefs::Set(SeasonNumber(), kSeason);
  SecurePlayerPrefs::Mark(League(4, kSeason));
  SecurePlayerPrefs::Set(ChampValue(kSeason), 1280);
  SecurePlayerPrefs::Set(Level(), 12);
  SecurePlayerPrefs::Set(Wins(), 87);
  SecurePlayerPrefs::Set(GoalsScored(), 214);
  SecurePlayerPrefs::Set(GoalsConceded(), 131);
  SecurePlayerPrefs::Set(SelectedPlayer(), "hevrik");
  SecurePlayerPrefs::Set(Gems(), 60);
  // The selected player, hevrik, is among the unlocked cards, so the sample account owns the card
  // it shows.
  for (std::string_view card : {"tolvar", "benkor", "kumbel", "hevrik", "drusil", "gorlin", "sutrel"}) {
    SecurePlayerPrefs::Mark(CardUnlocked(card));
  }
}

// Highest value first. The third row repeats the registered sample account's name and its 1280, so
// the player's own entry appears in the list.
std::vector<wire::PlayerData> SampleRanking() {
  return {{"سارا_گلزن", 2140}, {"mehdi_king", 1985}, {"آرش_فوتبالی", 1280}, {"نیما۹۹", 1244},
          {"parsa.goal", 1190}, {"رضا_کله_طلایی", 1102}, {"kian77", 1010},  {"مریم_استار", 990},
          {"shahab", 925},       {"هستی_توپ", 902},      {"amirali", 880},   {"پویا", 861}};
}

// Opens the page's panel once the scene has started (the components have woken by then).
class GalleryOpener : public Behaviour {
 public:
  AccountPanels panels;
  std::string page;

  void Start() override;
};

void GalleryOpener::Start() {
  FriendsClient_NoAuth& client = *panels.friendsClient;
  if (page.empty()) panels.OpenAccount();
  if (page == "registered") panels.OpenAccount();
  if (page == "rename") panels.OpenRename();
  if (page == "rename_paid") {
    // The flag is stored before the rename panel opens, and is the one difference from the plain
    // rename page.
    SecurePlayerPrefs::Set(saved_state::ChangeUser(), 1);
    panels.OpenRename();
  }
  if (page == "profile") panels.OpenProfile();
  if (page == "other_profile") {
    panels.profile->profile_you("سارا_گلزن");
    // Opening another player's profile goes through the loader; its coroutines are stopped before
    // the sample is filled in, so none of them can later replace it.
    panels.profile->_ProfileViewLoader->StopAllCoroutines();
    panels.profile->_ProfileViewLoader->currentProfile = {"سارا_گلزن", 18, 3, 0, 140, 402, 190, "drusil",
                                                          {{"drusil", 4}, {"tolvar", 2}, {"benkor", 0}}};
    panels.profile->_ProfileViewLoader->hasProfileData = true;
  }
  if (page == "leaderboard") {
    // The rows are put in the source before the panel opens on them.
    panels.leaderboard.source->topPlayers = SampleRanking();
    panels.OpenLeaderboard();
  }
  // Both pages share a list of four friends, two of them online, marked as loaded.
  if (page == "friends" || page == "friends_guest") {
    client.friendsUsernames = {"سارا_گلزن", "mehdi_king", "نیما۹۹", "رضا_کله_طلایی"};
    client.onlineFriends = {"سارا_گلزن", "نیما۹۹"};
    client.friendsListLoaded = true;
    if (page == "friends") {
      // The registered page shows the friends object and rebuilds its list directly, while the
      // guest page goes through OpenFriends like a player's press.
      panels.friends->friends->SetActive(true);
      panels.friends->rebuild_list();
    } else {
      panels.OpenFriends();
    }
  }
  if (page == "friends_offline") panels.OpenFriends();
}

}  // namespace

std::vector<ProfileCard> ProfileCatalogue() {
  static const char* kFrames[] = {"card_frame_common", "card_frame_rare", "card_frame_epic"};
  std::vector<ProfileCard> cards;
  for (const rules::CardDef& card : rules::FallbackCatalogue()) {
    const bool evolved = card.evolution == rules::Evolution2::Freeze;
    const std::string head = evolved ? std::string(rules::kEvolutionHeadKey)
                                     : std::string(rules::kHeadKeys[static_cast<std::size_t>(card.head) % rules::kHeadCount]);
    // A frame index outside 0 to 2 falls back to the common frame, which keeps the array access in
    // bounds. The picture key is the head key plus "_idle"; a Freeze card takes the evolution head
    // instead of its own.
    cards.push_back({card.id, kFrames[card.frameIndex >= 0 && card.frameIndex < 3 ? card.frameIndex : 0], head + "_idle"});
  }
  return cards;
}

std::vector<std::string> AccountGalleryScenes() {
  std::vector<std::string> names;
  for (std::string_view page : kPages) {
    names.push_back(page.empty() ? std::string(kAccountGallerySceneName)
                                 : std::string(kAccountGallerySceneName) + "_" + std::string(page));
  }
  return names;
}

void BuildAccountGalleryScene(Scene& scene, const std::string& name) {
  const std::string prefix = std::string(kAccountGallerySceneName) + "_";
  // A name without the prefix gives an empty page, which is the sign-up panel.
  const std::string page = name.starts_with(prefix) ? name.substr(prefix.size()) : "";
  // Comes before the panels are built, so that whatever they read from the saved state is already
  // the sample.
  WriteSampleAccount(page.empty() || page == "friends_guest");
  GameObject& canvas = ScreenKit::BuildCanvas(scene);
  ScreenKit kit(App::Current());
  kit.Backdrop(canvas);
  ClientSettings settings = CurrentClientSettings();
  settings.friendsHost = "http://127.0.0.1:1";  // refused at once: the offline page shows its notice
  AccountPanels panels = BuildAccountPanels(canvas, kit, settings, ProfileCatalogue(), nullptr);
  // The source is switched off because the leaderboard page supplies its rows by hand.
  panels.leaderboard.source->SetEnabled(false);
  auto* opener = GameObject::Create("account_gallery", scene)->AddComponent<GalleryOpener>();
  // The opener keeps its own copy of the panel links, since the local one ends with this function
  // while Start runs later.
  opener->panels = panels;
  opener->page = page;
}

}  // namespace zelvaro

/*
 * Drives the running app through the menu as a player would: loads the start scene, waits for the
 * menu, then takes the stops one after another, pressing, waiting, checking and closing. Tour owns
 * the stepping of frames, and the small check functions compare what is on screen with the saved
 * state or the fetched lists. Waiting is counted in game time, not on a wall clock. The table of
 * stops is built only after the menu is reached, because it depends on the player in the store at
 * that moment. The first failure ends the tour and is returned with the stop's name.
 */
#include "scenes/MenuTour.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "account/AccountRules.h"
#include "account/FriendsClient_NoAuth.h"
#include "account/TopPlayersManager.h"
#include "account/manager_rank.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PressByName.h"
#include "engine/ui/Text.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "progression/rules/CrownTrack.h"
#include "scenes/RoadScenes.h"
#include "scenes/SceneCatalogue.h"
#include "shell/ModeMotion.h"
#include "shell/NumberText.h"

namespace zelvaro {
namespace {

namespace keys = saved_state;

// A limit, not a delay: at 30 frames a second it allows about 3600 frames, and the wait ends as
// soon as the menu is active.
constexpr float kBootSeconds = 120;  // game time for the boot to reach the menu
constexpr float kMenuSettle = 1.5f;  // the menu's first moments: the caption starts, texts fill
constexpr float kPanelSeconds = 3;   // to open or close a panel, delays and motions included
constexpr const char* kMenuMain = "menu_main";

// A missing object and an object without a Text give the same error. The comparison is exact, so
// the expected string must be formatted just as the label is, separators included.
Result<void> TextIs(const std::string& name, const std::string& expected) {
  GameObject* object = GameObject::Find(name);
  auto* text = object != nullptr ? object->GetComponent<Text>() : nullptr;
  if (text == nullptr) return MakeError("'" + name + "' is not shown");
  if (text->text != expected) {
    return MakeError("'" + name + "' shows '" + text->text + "', the store holds '" + expected + "'");
  }
  return {};
}

Result<void> Showing(const std::string& name) {
  if (GameObject::Find(name) == nullptr) return MakeError("'" + name + "' is not shown");
  return {};
}

// Success here means that Find returns nothing, the same test Visit uses to decide that a panel
// has closed.
Result<void> Hidden(const std::string& name) {
  if (GameObject::Find(name) != nullptr) return MakeError("'" + name + "' is shown");
  return {};
}

// The results are computed before the call, so every check in the list runs, and the first failure
// in list order is the one reported. An empty list succeeds.
Result<void> All(std::initializer_list<Result<void>> results) {
  for (const Result<void>& result : results) {
    if (!result) return result;
  }
  return {};
}

std::int32_t Season() { return SecurePlayerPrefs::Get(keys::SeasonNumber()); }
// Formatted with the thousands separators the labels use; a bare number would not match them.
std::string Coins() { return WithThousands(SecurePlayerPrefs::Get(keys::Coins())); }
std::string Gems() { return WithThousands(SecurePlayerPrefs::Get(keys::Gems())); }

// Shown, and its motion has come all the way in.
bool StandsIn(const std::string& name) {
  GameObject* object = GameObject::Find(name);
  if (object == nullptr) return false;
  auto* motion = object->GetComponent<ModeMotion>();
  // A panel without a ModeMotion has nothing to wait for and passes this test.
  if (motion != nullptr && motion->shown() < 1) return false;
  // An account panel's box fades in as it opens.
  GameObject* box = object->FindChild(name + "_box");
  auto* fade = box != nullptr ? box->GetComponent<CanvasGroup>() : nullptr;
  // The box is looked up by the panel's name, for example "profile_box" for "profile". With no
  // such box, or no CanvasGroup on it, the panel counts as fully in.
  return fade == nullptr || fade->alpha >= 1;
}

// Predicates and checks run through In, which puts the app in scope for them, while frames and
// pictures run outside it. The hooks are held by reference, so they must outlive the tour.
class Tour {
 public:
  Tour(App& app, const TourHooks& hooks) : app_(app), hooks_(hooks) {}

  Result<void> ToMenu() {
    In([] { SceneManager::LoadScene(kStartSceneName); });
    if (!RunUntil([] { return SceneManager::GetActiveScene().name() == kMenuSceneName; }, kBootSeconds)) {
      return MakeError("the menu: the boot did not reach it (stopped in '" +
                       In([] { return SceneManager::GetActiveScene().name(); }) + "')");
    }
    Run(kMenuSettle);
    return {};
  }

  // One stop, from press to close. Each wait has its own kPanelSeconds, so a slow opening takes no
  // time from the check or from the closing.
  Result<void> Visit(const TourStop& stop) {
    auto failed = [&stop](const std::string& why) { return MakeError("panel '" + stop.panel + "': " + why); };
    if (!stop.open.empty()) {
      if (Result<void> pressed = PressWhenReady(stop.open); !pressed) return failed(pressed.error().message);
    }
    if (!RunUntil([&] { return StandsIn(stop.panel); }, kPanelSeconds)) {
      return failed("did not open after '" + stop.open + "' was pressed");
    }
    // A panel filled from the back-end may take a few frames after it stands in.
    Result<void> checked = MakeError("not checked");
    // The check is repeated every frame until it passes. The last result stays in checked, so on a
    // timeout the error tells what was still wrong at the end, not at the first try.
    RunUntil([&] { return (checked = stop.check()).ok(); }, kPanelSeconds);
    if (!checked) return failed(checked.error().message);
    if (hooks_.picture) {
      if (Result<void> pictured = hooks_.picture(stop.panel); !pictured) return failed(pictured.error().message);
    }
    // With no close widget the panel is left standing for the next stop. That is how "nulluser"
    // stays open until "change_name" is pressed in it.
    if (stop.close.empty()) return {};
    if (Result<void> pressed = PressWhenReady(stop.close); !pressed) return failed(pressed.error().message);
    // Both conditions are needed: the panel gone, and the menu fully back in, since the next stop
    // normally presses a button of the menu.
    if (!RunUntil([&] { return GameObject::Find(stop.panel) == nullptr && StandsIn(kMenuMain); }, kPanelSeconds)) {
      return failed("did not close after '" + stop.close + "' was pressed");
    }
    return {};
  }

 private:
  // The result type follows the call, so the same helper serves calls that return nothing, such as
  // LoadScene, and those that return a value.
  template <typename Call>
  std::invoke_result_t<Call> In(Call call) {
    App::Scope scope(app_);
    return call();
  }
  // The hook runs before the step, so an answer that arrives during it can be handled in this very
  // frame.
  void Frame() {
    if (hooks_.betweenFrames) hooks_.betweenFrames();
    app_.Step(kTourFrame);
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kTourFrame) Frame();
  }
  // Tests before every frame and once more after the last, so a condition that already holds costs
  // no frame and one reached in the final frame still counts.
  template <typename Predicate>
  bool RunUntil(Predicate holds, float seconds) {
    for (float t = 0; t < seconds; t += kTourFrame) {
      if (In(holds)) return true;
      Frame();
    }
    return In(holds);
  }
  // A widget still coming in refuses presses; it is pressed once it takes them.
  Result<void> PressWhenReady(const std::string& name) {
    Result<void> pressed = MakeError("'" + name + "' was never pressed");
    RunUntil([&] { return (pressed = ui::Press(app_, name)).ok(); }, kPanelSeconds);
    // One frame lets the press take effect before the caller starts to wait. A press that was
    // never accepted adds none.
    if (pressed) Frame();
    return pressed;
  }

  App& app_;
  const TourHooks& hooks_;
};

// The leaderboard's rows are the back-end's list, best first; a list too short to rank shows the
// loading caption instead.
Result<void> RankingShown() {
  auto* source = FindObjectOfType<TopPlayersManager>();
  // Visit repeats this check, so an early "never came" is normal and is reported only if it lasts
  // until the time runs out.
  if (source == nullptr || source->lists == 0) {
    return MakeError(source != nullptr && source->lastFetchFailed ? "the back-end did not give the ranking"
                                                                  : "the ranking never came from the back-end");
  }
  const std::vector<wire::PlayerData>& players = source->topPlayers;
  if (players.size() < manager_rank::kFewestShown) return Showing("rank_loading");
  // Rows are numbered from 1 and the list from 0, so row 1 is compared with players[0]. At most
  // ten rows are compared: with 25 players, rows 1 to 10.
  for (std::size_t row = 1; row <= std::min<std::size_t>(players.size(), 10); ++row) {
    const std::string name = "rank_row_" + std::to_string(row) + "_name";
    if (Result<void> shown = TextIs(name, players[row - 1].username); !shown) return shown;
  }
  return {};
}

// The friends list shows the back-end's names in its order, or says the list is empty.
Result<void> FriendsShown() {
  FriendsClient_NoAuth* client = FriendsClient_NoAuth::Instance();
  // Showing succeeds while the loading caption is still up, so a visible caption counts as a list
  // that has not arrived, even if the loaded flag is set.
  if (client == nullptr || !client->friendsListLoaded || Showing("friends_loading")) {
    return MakeError("the friends list never came from the back-end");
  }
  if (client->friendsUsernames.empty()) return Showing("friends_empty");
  // Unlike the ranking, these rows count from 0, and three are enough: with five friends,
  // friend_row_0 to friend_row_2 are compared.
  for (std::size_t row = 0; row < client->friendsUsernames.size() && row < 3; ++row) {
    const std::string name = "friend_row_" + std::to_string(row) + "_name";
    if (Result<void> shown = TextIs(name, client->friendsUsernames[row]); !shown) return shown;
  }
  return {};
}

// The rename panel the store calls for (the account panel's "change_name" opens it).
std::string RenamePanelName() {
  switch (RenamePanelFor(SecurePlayerPrefs::Get(keys::FakeUsername()), SecurePlayerPrefs::Get(keys::ChangeUser()))) {
    case RenamePanel::RegisterFirst: return "set_username_gm";
    case RenamePanel::Free: return "change_username_obj";
    case RenamePanel::Paid: return "change_username_obj_by_gem";
    case RenamePanel::NoMoreChanges: return "user_not_change";
  }
  // Reached only for a value outside the enumerators; the switch has no default, so the function
  // still needs a return here.
  return "change_username_obj";
}

}  // namespace

// Whether the player is a guest is read once, when the table is built, and picks the rows. The
// expected texts are read inside the checks, when each stop is visited, so they follow changes
// made to the store on the way.
std::vector<TourStop> MenuTourStops() {
  const bool guest = SecurePlayerPrefs::Get(keys::FakeUsername()) == 1;
  std::vector<TourStop> stops{
      {kMenuMain, "",
       [] {
         return All({TextIs("gold_value", Coins()), TextIs("gem_value", Gems()),
                     TextIs("username_text", SecurePlayerPrefs::Get(keys::Username()))});
       },
       ""},
      {"CardScreen", "players_button", [] { return All({Showing("CardScreenTitle"), Showing("UnlockedCard1")}); },
       "close_players"},
      {"LadderScreen", "liges_button", [] { return All({Showing("LeagueName"), Showing("LeagueGift1")}); },
       "close_liges"},
      {"CrownTrackScreen", "gift_golden_tiket_button",
       [] { return TextIs("num_goal", rules::CrownBarText(SecurePlayerPrefs::Get(keys::NumberCrown(Season())))); },
       "close_gift_golden_tiket"},
      {"Canvas4", "shop_button", [] { return All({TextIs("gold_value2", Coins()), TextIs("gem_value2", Gems())}); },
       "CoinShopClose"},
      {"matching", "play_online",
       [] {
         // Only the beginning of the caption is compared, so whatever follows it may vary.
         GameObject* caption = GameObject::Find("matching1");
         auto* text = caption != nullptr ? caption->GetComponent<Text>() : nullptr;
         if (text == nullptr || !text->text.starts_with("جستجوی حریف")) {
           // Both returns spell out Result<void>, because a lambda without a declared return type
           // needs the same type from each of them.
           return Result<void>(MakeError("the searching caption is not shown"));
         }
         return Result<void>();
       },
       "cancel_matching"},
      guest ? TourStop{"save_accant", "save_acc_button", [] { return Showing("set_username_2"); },
                       "save_accant_close"}
            : TourStop{"nulluser", "save_acc_button",
                       [] {
                         return All({TextIs("nulluser_name", "نام کاربری: " + SecurePlayerPrefs::Get(keys::Username())),
                                     Showing("exit_account")});
                       },
                       ""},
      {"profile", "profile_button",
       [] {
         // Without a stored name the profile is expected to show the placeholder
         // kUsernameOnProfile instead of an empty text.
         const std::string name = SecurePlayerPrefs::Get(keys::Username());
         return All({TextIs("profile_username", name.empty() ? std::string(keys::kUsernameOnProfile) : name),
                     Showing("profile_cards")});
       },
       "profile_close"},
      {"leaderboard", "leaderboard_button",
       [] { return RankingShown(); },
       "leaderboard_close"},
      guest ? TourStop{"set_username", "friends_button", [] { return Showing("set_username_signup"); },
                       "set_username_close"}
            : TourStop{"friends", "friends_button",
                       [] { return FriendsShown(); },
                       "friends_close"},
  };
  if (!guest) {
    // A registered player's account panel leads on to the rename panel the store calls for.
    const auto at = std::find_if(stops.begin(), stops.end(), [](const TourStop& stop) { return stop.panel == "nulluser"; });
    // The row must come directly after "nulluser", whose panel is still open and holds the
    // "change_name" button. The close widget follows from the panel's name: "change_username_obj"
    // is closed by "change_username_obj_close".
    const std::string rename = RenamePanelName();
    stops.insert(at + 1, TourStop{rename, "change_name", [] { return Hidden("nulluser"); }, rename + "_close"});
  }
  return stops;
}

Result<void> RunMenuTour(App& app, const TourHooks& hooks,
                         const std::function<std::vector<TourStop>()>& stops) {
  Tour tour(app, hooks);
  if (Result<void> reached = tour.ToMenu(); !reached) return reached;
  std::vector<TourStop> table;
  {
    // The stops function reads the store directly, so it needs the app in scope. The block ends
    // the scope before the visits, which open their own for each call.
    App::Scope scope(app);
    table = stops();
  }
  for (const TourStop& stop : table) {
    if (Result<void> visited = tour.Visit(stop); !visited) return visited;
  }
  return {};
}

}  // namespace zelvaro

#include "scenes/MenuTour.h"

#include <type_traits>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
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

constexpr float kBootSeconds = 120;  // game time for the boot to reach the menu
constexpr float kMenuSettle = 1.5f;  // the menu's first moments: the caption starts, texts fill
constexpr float kPanelSeconds = 3;   // to open or close a panel, delays and motions included
constexpr const char* kMenuMain = "menu_main";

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

Result<void> All(std::initializer_list<Result<void>> results) {
  for (const Result<void>& result : results) {
    if (!result) return result;
  }
  return {};
}

std::int32_t Season() { return SecurePlayerPrefs::Get(keys::SeasonNumber()); }
std::string Coins() { return WithThousands(SecurePlayerPrefs::Get(keys::Coins())); }
std::string Gems() { return WithThousands(SecurePlayerPrefs::Get(keys::Gems())); }

// Shown, and its motion has come all the way in.
bool StandsIn(const std::string& name) {
  GameObject* object = GameObject::Find(name);
  if (object == nullptr) return false;
  auto* motion = object->GetComponent<ModeMotion>();
  return motion == nullptr || motion->shown() >= 1;
}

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

  Result<void> Visit(const TourStop& stop) {
    auto failed = [&stop](const std::string& why) { return MakeError("panel '" + stop.panel + "': " + why); };
    if (!stop.open.empty()) {
      if (Result<void> pressed = PressWhenReady(stop.open); !pressed) return failed(pressed.error().message);
    }
    if (!RunUntil([&] { return StandsIn(stop.panel); }, kPanelSeconds)) {
      return failed("did not open after '" + stop.open + "' was pressed");
    }
    if (Result<void> checked = In(stop.check); !checked) return failed(checked.error().message);
    if (hooks_.picture) {
      if (Result<void> pictured = hooks_.picture(stop.panel); !pictured) return failed(pictured.error().message);
    }
    if (stop.close.empty()) return {};
    if (Result<void> pressed = PressWhenReady(stop.close); !pressed) return failed(pressed.error().message);
    if (!RunUntil([&] { return GameObject::Find(stop.panel) == nullptr && StandsIn(kMenuMain); }, kPanelSeconds)) {
      return failed("did not close after '" + stop.close + "' was pressed");
    }
    return {};
  }

 private:
  template <typename Call>
  std::invoke_result_t<Call> In(Call call) {
    App::Scope scope(app_);
    return call();
  }
  void Frame() {
    if (hooks_.betweenFrames) hooks_.betweenFrames();
    app_.Step(kTourFrame);
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kTourFrame) Frame();
  }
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
    if (pressed) Frame();
    return pressed;
  }

  App& app_;
  const TourHooks& hooks_;
};

}  // namespace

std::vector<TourStop> MenuTourStops() {
  const bool guest = SecurePlayerPrefs::Get(keys::FakeUsername()) == 1;
  return {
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
         GameObject* caption = GameObject::Find("matching1");
         auto* text = caption != nullptr ? caption->GetComponent<Text>() : nullptr;
         if (text == nullptr || !text->text.starts_with("جستجوی حریف")) {
           return Result<void>(MakeError("the searching caption is not shown"));
         }
         return Result<void>();
       },
       "cancel_matching"},
      guest ? TourStop{"save_accant", "save_acc_button", [] { return Showing("save_accantTitle"); },
                       "save_accant_close"}
            : TourStop{"nulluser", "save_acc_button", [] { return Showing("exit_account"); }, "nulluser_close"},
  };
}

Result<void> RunMenuTour(App& app, const TourHooks& hooks,
                         const std::function<std::vector<TourStop>()>& stops) {
  Tour tour(app, hooks);
  if (Result<void> reached = tour.ToMenu(); !reached) return reached;
  std::vector<TourStop> table;
  {
    App::Scope scope(app);
    table = stops();
  }
  for (const TourStop& stop : table) {
    if (Result<void> visited = tour.Visit(stop); !visited) return visited;
  }
  return {};
}

}  // namespace zelvaro

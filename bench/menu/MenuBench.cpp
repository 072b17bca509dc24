// Our own CPU for the "menu1_online" scene without pixels (the headless renderer): one whole
// frame of the menu with every badge and header text live (the store changes every frame, so
// every count is formatted and set again), the menu controller's per-frame refresh alone, and
// the start-up from asking for the menu to its first frame that takes a press of the play
// button. The back-end is a closed loopback port: its calls fail at once, as when offline.

#include <benchmark/benchmark.h>

#include <chrono>

#include "account/ClientSettings.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/PressByName.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "scenes/RoadScenes.h"
#include "scenes/SceneCatalogue.h"
#include "shell/manager_menu_plus.h"

namespace zelvaro {
namespace {

namespace keys = saved_state;

constexpr float kFrame = 1.0f / 60;
constexpr std::int32_t kSeason = 3;

// Every badge lit: league gifts, free and golden-ticket gifts of sixty tiers, the season offer.
void StoreLiveMenu() {
  SecurePlayerPrefs::Set(keys::SeasonNumber(), kSeason);
  SecurePlayerPrefs::Set(keys::Username(), "کیوان 98");
  SecurePlayerPrefs::Set(keys::FakeUsername(), 0);
  SecurePlayerPrefs::Mark(keys::SeasonOffer(kSeason));
  SecurePlayerPrefs::Set(keys::NumberCrown(kSeason), 600);
  SecurePlayerPrefs::Mark(keys::League(2, kSeason));
  SecurePlayerPrefs::Set(keys::GoldenStep(2, kSeason), 3);
  for (int g = 1; g <= 18; ++g) SecurePlayerPrefs::Set(keys::GiftLeague(g, kSeason), g % 2);
  for (int g = 1; g <= 60; ++g) {
    SecurePlayerPrefs::Set(keys::IndexGiftFree(g, kSeason), g % 3 == 0 ? 1 : 0);
    SecurePlayerPrefs::Set(keys::IndexGiftTiket(g, kSeason), g % 4 == 0 ? 1 : 0);
  }
}

std::unique_ptr<App> MenuApp() {
  RegisterScenes();
  RegisterRoadScenes();
  auto app = std::make_unique<App>();
  ClientSettings client;
  client.backend = "http://127.0.0.1:9";
  app->EmplaceService<ClientSettings>(client);
  App::Scope scope(*app);
  StoreLiveMenu();
  return app;
}

// Steps until the play button takes a press (it is laid out and nothing covers it).
int FramesUntilInteractive(App& app) {
  for (int frame = 1; frame <= 600; ++frame) {
    app.Step(kFrame);
    if (ui::ScreenRectOf(app, "play_online").ok() && ui::PointerDown(app, "play_online").ok()) {
      (void)ui::PointerUp(app, "play_online");
      return frame;
    }
  }
  return -1;
}

void BM_MenuFrame(benchmark::State& state) {
  std::unique_ptr<App> app = MenuApp();
  {
    App::Scope scope(*app);
    SceneManager::LoadScene(kMenuSceneName);
  }
  app->StepFrames(30, kFrame);
  int coins = 0;
  for (auto _ : state) {
    {
      App::Scope scope(*app);
      SecurePlayerPrefs::Set(keys::Coins(), 1000000 + ++coins);
      SecurePlayerPrefs::Set(keys::Gems(), 5000 + coins % 7);
      SecurePlayerPrefs::Set(keys::GiftLeague(1 + coins % 18, kSeason), coins % 2);
    }
    app->Step(kFrame);
  }
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

void BM_MenuRefresh(benchmark::State& state) {
  std::unique_ptr<App> app = MenuApp();
  {
    App::Scope scope(*app);
    SceneManager::LoadScene(kMenuSceneName);
  }
  app->StepFrames(30, kFrame);
  App::Scope scope(*app);
  auto* menu = GameObject::Find("Canvas")->GetComponent<manager_menu_plus>();
  int coins = 0;
  for (auto _ : state) {
    SecurePlayerPrefs::Set(keys::Coins(), 1000000 + ++coins);
    menu->Update();
  }
}
BENCHMARK(BM_MenuRefresh)->Unit(benchmark::kMicrosecond);

// A new App each time: the menu's scene built, started and laid out until it takes a press.
void BM_MenuStartUp(benchmark::State& state) {
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<App> app = MenuApp();
    state.ResumeTiming();
    {
      App::Scope scope(*app);
      SceneManager::LoadScene(kMenuSceneName);
    }
    frames = FramesUntilInteractive(*app);
    state.PauseTiming();
    app.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_MenuStartUp)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace zelvaro

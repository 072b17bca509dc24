#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "progression/Timer_pack4.h"
#include "progression/manager_gift_tiket.h"
#include "progression/manager_level.h"
#include "progression/manager_packs.h"
#include "progression/manager_players2.h"

namespace zelvaro {
namespace {

// What the menu's progression components rebuild from the store every frame: the four pack
// slots and the queue check, the ready-to-upgrade badge over sixteen cards, the crown bar and
// the promotional gift button; plus the card screen's full build and a ladder-free menu.
void BM_MenuViewsPerFrame(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / "zelvaro-bench-progression";
  std::filesystem::remove_all(folder);
  AppSettings settings;
  settings.dataDirectory = folder.string();
  App app(settings);
  manager_players2* cards = nullptr;
  manager_packs* packs = nullptr;
  manager_gift_tiket* track = nullptr;
  manager_mili_gift* gift = nullptr;
  {
    App::Scope scope(app);
    SecurePlayerPrefs::Set(saved_state::SeasonNumber(), 4);
    SecurePlayerPrefs::Set(saved_state::NumberCrown(4), 37);
    SecurePlayerPrefs::Set(saved_state::Pack(1), "chest2star");
    SecurePlayerPrefs::Set(saved_state::Chest(1), "opening");
    SecurePlayerPrefs::Set(saved_state::Pack(3), "chest1star");
    SecurePlayerPrefs::Set(saved_state::Chest(3), "close");
    cards = GameObject::Create("cards")->AddComponent<manager_players2>();
    cards->addplayer2_local();
    cards->AfterPlayersLoaded();
    auto* timers = GameObject::Create("timers")->AddComponent<Timer_pack4>();
    packs = GameObject::Create("packs")->AddComponent<manager_packs>();
    packs->managerPlayers = cards;
    packs->timerPack4 = timers;
    packs->add_players();
    track = GameObject::Create("crowns")->AddComponent<manager_gift_tiket>();
    track->list_gifts_tiket.assign(60, "coin");
    track->list_gifts_free.assign(60, "gem");
    gift = GameObject::Create("gift")->AddComponent<manager_mili_gift>();
  }
  for (auto _ : state) {
    App::Scope scope(app);
    packs->set_pack();
    packs->setting_chests();
    packs->check_and_start_queued_chest();
    cards->Update();
    track->Update();
    gift->Update();
    benchmark::DoNotOptimize(packs->view.slots[0].status);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MenuViewsPerFrame)->Unit(benchmark::kMicrosecond);

// The card screen rebuilt in full (setting_player1), as a selection or an upgrade does.
void BM_CardScreenBuild(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / "zelvaro-bench-cards";
  std::filesystem::remove_all(folder);
  AppSettings settings;
  settings.dataDirectory = folder.string();
  App app(settings);
  manager_players2* cards = nullptr;
  {
    App::Scope scope(app);
    cards = GameObject::Create("cards")->AddComponent<manager_players2>();
    cards->addplayer2_local();
    cards->AfterPlayersLoaded();
  }
  for (auto _ : state) {
    App::Scope scope(app);
    cards->setting_player1();
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CardScreenBuild)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelvaro

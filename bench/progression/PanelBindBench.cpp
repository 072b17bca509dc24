/*
 * Measures the cost of the progression panels at three depths: views plus widgets, widgets alone,
 * and a complete App step. Each benchmark builds its own AllPanels, which seeds a store, creates
 * the components and binds a panel to each. Data runs from the store into the components' views
 * and from there into widgets through the binders' LateUpdate. One pass runs before each timed
 * loop, so first-time work stays out of the figures.
 */
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/art/Theme.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "progression/CardPanel.h"
#include "progression/CoinShopPanel.h"
#include "progression/CrownTrackPanel.h"
#include "progression/LadderPanel.h"
#include "progression/LevelPanel.h"
#include "progression/PackPanel.h"
#include "progression/Timer_pack4.h"
#include "progression/manager_gift_tiket.h"
#include "progression/manager_level.h"
#include "progression/manager_liges.h"
#include "progression/manager_packs.h"
#include "progression/manager_players2.h"
#include "progression/manegr_shop.h"

namespace zelvaro {
namespace {

// Every progression panel on one canvas over a profile with packs, cards and crowns, its card
// information panel and pack dialog open.
struct AllPanels {
  // Each instance uses this same path and deletes it at both ends of its life, so two AllPanels
  // must not be alive at once.
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "zelvaro-bench-panels";
  std::unique_ptr<App> app;
  manager_players2* cards = nullptr;
  manager_packs* packs = nullptr;
  manager_gift_tiket* track = nullptr;
  manager_level* level = nullptr;
  // Not owned: these point at behaviours living in the App, as do the component pointers above,
  // and are invalid once app is reset.
  std::vector<Behaviour*> binders;

  AllPanels() {
    std::filesystem::remove_all(folder);
    AppSettings settings;
    settings.dataDirectory = folder.string();
    app = std::make_unique<App>(settings);
    // The static SecurePlayerPrefs::Set and GameObject::Create calls below take no App, so they
    // rely on this scope to name the one they act on.
    App::Scope scope(*app);
    SecurePlayerPrefs::Set(saved_state::SeasonNumber(), 4);
    // The crown count is stored per season, so its argument has to match the SeasonNumber set just
    // above.
    SecurePlayerPrefs::Set(saved_state::NumberCrown(4), 37);
    SecurePlayerPrefs::Set(saved_state::Pack(1), "chest2star");
    SecurePlayerPrefs::Set(saved_state::Chest(1), "opening");
    SecurePlayerPrefs::Set(saved_state::Pack(3), "chest1star");
    SecurePlayerPrefs::Set(saved_state::Chest(3), "close");
    SecurePlayerPrefs::Set(saved_state::CardPoints("benkor"), 25);
    GameObject* root = GameObject::Create("Canvas");
    RectTransform::Of(*root);
    root->AddComponent<Canvas>();
    const PanelKit kit{PanelLookFrom(app->Service<Theme>()), app->Service<SpriteAtlas>()};
    level = GameObject::Create("level")->AddComponent<manager_level>();
    cards = GameObject::Create("cards")->AddComponent<manager_players2>();
    cards->addplayer2_local();
    cards->AfterPlayersLoaded();
    cards->setting_info_player_onlocked("benkor");
    GameObject* timersHolder = GameObject::Create("timers");
    timersHolder->SetActive(false);  // the countdowns as shown, without asking a back-end
    auto* timers = timersHolder->AddComponent<Timer_pack4>();
    packs = GameObject::Create("packs")->AddComponent<manager_packs>();
    // The card manager and timers are assigned before the pack methods run, so those calls already
    // have their collaborators.
    packs->managerPlayers = cards;
    packs->timerPack4 = timers;
    packs->add_players();
    packs->set_pack();
    // Slot 3 was seeded as "close", unlike slot 1, which is "opening"; this press leaves the pack
    // dialog open for the binding to show.
    packs->press_slot(3);
    GameObject* ladderHolder = GameObject::Create("ladder");
    // The holder stays inactive while its gift list is filled, so whatever activation starts finds
    // all 18 entries. The crown track below is set up the same way with its two lists of 60.
    ladderHolder->SetActive(false);
    auto* ladder = ladderHolder->AddComponent<manager_liges>();
    ladder->list_gifts.assign(18, "coin");
    ladderHolder->SetActive(true);
    auto* matches = GameObject::Create("matches")->AddComponent<manager_maches>();
    GameObject* trackHolder = GameObject::Create("crowns");
    trackHolder->SetActive(false);
    track = trackHolder->AddComponent<manager_gift_tiket>();
    track->list_gifts_tiket.assign(60, "coin");
    track->list_gifts_free.assign(60, "gem");
    trackHolder->SetActive(true);
    auto* shop = GameObject::Create("shop")->AddComponent<manegr_shop>();
    shop->buy_coins(650);
    // Built last, because each panel takes a reference to a component that must already exist. The
    // order here is also the order in which the benchmarks call LateUpdate.
    binders = {&BuildCardPanel(kit, *root, *cards),
               &BuildPackPanel(kit, *root, *packs),
               &BuildLadderPanel(kit, *root, *ladder, *matches),
               &BuildCrownTrackPanel(kit, *root, *track),
               &BuildCoinShopPanel(kit, *root, *shop),
               &BuildLevelDisplay(kit, *root, level->display1, {{1, 1}, {0, 0}, {400, 60}})};
  }
  ~AllPanels() {
    // Reset by hand because members are destroyed only after this body ends. Without it the App
    // would still be alive while its data directory is deleted, and could write there afterwards.
    app.reset();
    std::filesystem::remove_all(folder);
  }
  // What one frame of the menu runs of ours: the components' views rebuilt from the store, then
  // every panel's widgets set from its view.
  void Frame() {
    // The views are refreshed before the binders run; the other way round, the widgets would show
    // the previous frame's values.
    packs->set_pack();
    packs->setting_chests();
    packs->check_and_start_queued_chest();
    cards->Update();
    track->Update();
    for (Behaviour* binder : binders) binder->LateUpdate();
  }
};

void BM_EveryPanelBoundPerFrame(benchmark::State& state) {
  AllPanels panels;
  App::Scope scope(*panels.app);
  panels.Frame();  // the first frame sets every text once; later frames find them unchanged
  for (auto _ : state) panels.Frame();
}
BENCHMARK(BM_EveryPanelBoundPerFrame)->Unit(benchmark::kMicrosecond);

// The panels' widget binding alone, without the components' store reads.
void BM_PanelWidgetsSetFromViews(benchmark::State& state) {
  AllPanels panels;
  App::Scope scope(*panels.app);
  panels.Frame();
  for (auto _ : state) {
    // The views stay as the one Frame() call left them, so this times binding with unchanged
    // values. Subtracting it from the benchmark above gives a rough cost for the view rebuild.
    for (Behaviour* binder : panels.binders) binder->LateUpdate();
  }
}
BENCHMARK(BM_PanelWidgetsSetFromViews)->Unit(benchmark::kMicrosecond);

// A whole headless frame of the App holding every panel (layout and hit lists included).
void BM_HeadlessFrameWithEveryPanel(benchmark::State& state) {
  AllPanels panels;
  // Step drives the whole App, so Frame() is not called here.
  panels.app->Step(1.0f / 60);
  for (auto _ : state) panels.app->Step(1.0f / 60);
}
BENCHMARK(BM_HeadlessFrameWithEveryPanel)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelvaro

/*
 * Builds one gallery scene per page, each a still view of a progression panel filled from a sample
 * profile without a back-end. Every page builds the full set of components and panels, then shows
 * or wakes only what its name asks for; the card screen is what remains when nothing else is
 * chosen. Pages that need presses leave them to a GalleryPage object, which runs them once, a few
 * frames later, when the data is there. The page is read from the end of the scene's name, so the
 * page list and the comparisons in the builder must agree.
 */
#include "scenes/ProgressionGalleryScene.h"

#include <functional>
#include <string_view>
#include <utility>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/art/Theme.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WidgetKit.h"
#include "matchmaking/ResultPanel.h"
#include "matchmaking/manager_finish_online2.h"
#include "presentation/camresoulotion.h"
#include "progression/CardPanel.h"
#include "progression/CoinShopPanel.h"
#include "progression/CrownTrackPanel.h"
#include "progression/LadderPanel.h"
#include "progression/LevelPanel.h"
#include "progression/PackPanel.h"
#include "progression/RewardIcons.h"
#include "progression/RewardPanel.h"
#include "progression/IconAnimator.h"
#include "progression/Timer_pack4.h"
#include "progression/coin_rewie.h"
#include "progression/manager_gift_tiket.h"
#include "progression/manager_level.h"
#include "progression/manager_liges.h"
#include "progression/manager_packs.h"
#include "progression/manager_players2.h"
#include "progression/manegr_shop.h"
#include "scenes/GiftTables.h"
#include "scenes/InactiveComponent.h"
#include "scenes/ProgressionComponents.h"
#include "scenes/ProgressionSampleProfile.h"

namespace zelvaro {

namespace {

// The empty entry is the plain gallery, the card screen. A new page needs an entry here and a
// matching comparison in BuildProgressionGalleryScene; without the latter it shows the card screen
// too.
constexpr std::string_view kPages[] = {"",        "card_info", "card_level_up", "packs",
                                       "pack_dialog", "opening", "summary",   "ladder",
                                       "crowns",  "shop",      "reward",      "level_up",
                                       "result"};

GameObject& BuildCanvas(Scene& scene) {
  GameObject* eye = GameObject::Create("Main Camera", scene);
  eye->tag = "MainCamera";
  auto* camera = eye->AddComponent<Camera>();
  eye->AddComponent<camresoulotion>();
  GameObject* root = GameObject::Create("Canvas", scene);
  RectTransform::Of(*root);
  // The canvas is tied to the camera made just above, so the camera has to be created first.
  root->AddComponent<Canvas>()->worldCamera = camera;
  return *root;
}

// Unlike the menu's builder, this one sets no URLs and no upload object, and it leaves several
// components asleep. The level and the shop need no links from here and are created active.
ProgressionComponents BuildComponents(Scene& scene) {
  ProgressionComponents made;
  made.level = GameObject::Create("manager_level", scene)->AddComponent<manager_level>();
  made.cards = Inactive<manager_players2>(scene, "manager_players2");
  made.cards->managerLevel = made.level;
  made.cards->gameObject().SetActive(true);
  // The catalogue is filled by direct calls, and only after the level link is set and the object
  // is awake.
  made.cards->addplayer2_local();
  made.cards->AfterPlayersLoaded();
  // A countdown as a running pack shows it, without asking a back-end for the time.
  auto* timers = Inactive<Timer_pack4>(scene, "Timer_pack4");
  // The two values describe the same wait: 150 minutes times 60 is 9000. The timer object is never
  // woken here, so the picture keeps showing this time.
  timers->timers[0].currentTimer = 9000;
  timers->timers[0].timeString = Timer_pack4::ConvertMinutesToHoursAndMinutes(150);
  made.packs = Inactive<manager_packs>(scene, "manager_packs");
  made.packs->managerPlayers = made.cards;
  made.packs->timerPack4 = timers;
  // Woken only after the cards and timers are linked; add_players then runs on the linked object.
  made.packs->gameObject().SetActive(true);
  made.packs->add_players();
  // The ladder, the matches and the crown track stay inactive here; the builder wakes them only
  // for the page that shows them.
  made.ladder = Inactive<manager_liges>(scene, "manager_liges");
  made.ladder->list_gifts = LadderGifts();
  made.ladder->managerPacks = made.packs;
  made.matches = Inactive<manager_maches>(scene, "manager_maches");
  made.track = Inactive<manager_gift_tiket>(scene, "manager_gift_tiket");
  made.track->list_gifts_free = CrownTrackFreeGifts();
  made.track->list_gifts_tiket = CrownTrackTicketGifts();
  made.track->managerPacks = made.packs;
  made.shop = GameObject::Create("manegr_shop", scene)->AddComponent<manegr_shop>();
  return made;
}

// Runs the page's presses once every component has started and the catalogue has come (the
// pack manager's start resumes an interrupted opening, which would replace the page's own, and
// the card manager's start loads the catalogue again).
class GalleryPage : public Behaviour {
 public:
  // Must be set whenever actions is, since it is called without a test. It is no longer asked once
  // the actions have run.
  std::function<bool()> ready;
  std::function<void()> actions;
  void Update() override {
    // The first Update only counts, so the second is the earliest that can act. The exchange
    // empties actions before the call, so the presses run exactly once.
    if (++frames_ >= 2 && actions && ready()) std::exchange(actions, nullptr)();
  }

 private:
  int frames_ = 0;
};

}  // namespace

std::vector<std::string> ProgressionGalleryScenes() {
  std::vector<std::string> names;
  for (std::string_view page : kPages) {
    names.push_back(page.empty() ? std::string(kProgressionGallerySceneName)
                                 : std::string(kProgressionGallerySceneName) + "_" + std::string(page));
  }
  return names;
}

void BuildProgressionGalleryScene(Scene& scene, const std::string& scene_name) {
  const std::string prefix = std::string(kProgressionGallerySceneName) + "_";
  // The prefix includes the underscore, so the gallery's name followed by "_packs" gives "packs".
  // A name without the prefix gives an empty page, the card screen.
  const std::string page = scene_name.starts_with(prefix) ? scene_name.substr(prefix.size()) : "";
  GameObject& canvas = BuildCanvas(scene);
  App& app = canvas.app();
  const PanelKit kit{PanelLookFrom(app.Service<Theme>()), app.Service<SpriteAtlas>()};
  ui::AddImage(*ui::CreateStretched("Background", canvas), kit.look.ground);
  // The sample profile is written before any component exists, so that they find it when they are
  // created and woken.
  WriteSampleProfile();
  ProgressionComponents c = BuildComponents(scene);

  CardPanel& cards = BuildCardPanel(kit, canvas, *c.cards);
  BuildLevelDisplay(kit, *canvas.FindChild("CardScreen/CardScreenBox"), c.level->display1,
                    {{1, 1}, {-760, -30}, {460, 70}});
  // Four pages share the pack panel and differ only in the presses made later.
  const bool packs_shown = page == "packs" || page == "pack_dialog" || page == "opening" || page == "summary";
  if (packs_shown) SetShown(&cards.gameObject(), false);
  PackPanel& packs = BuildPackPanel(kit, canvas, *c.packs);
  SetShown(&packs.gameObject(), packs_shown);
  // The comma makes both calls depend on the test. They come before the panel is built, so on this
  // page the panel is built over components that are already awake.
  if (page == "ladder") Activate(c.ladder), Activate(c.matches);
  LadderPanel& ladder = BuildLadderPanel(kit, canvas, *c.ladder, *c.matches);
  SetShown(&ladder.gameObject(), page == "ladder");
  if (page == "crowns") Activate(c.track);
  CrownTrackPanel& track = BuildCrownTrackPanel(kit, canvas, *c.track);
  SetShown(&track.gameObject(), page == "crowns");
  // The ladder and the track share the coin and gem panels, as in the menu, so the icons linked
  // below through the ladder reach both.
  c.ladder->rewie_coin = c.track->rewie_coin = &BuildRewardPanel(kit, canvas, "rewie_coin");
  c.ladder->rewie_gem = c.track->rewie_gem = &BuildRewardPanel(kit, canvas, "rewie_gem");
  c.track->rewie_evolution = &BuildRewardPanel(kit, canvas, "rewie_evolution_season");
  // The coins of a reward fly to the top corner, where the menu keeps its counters.
  auto* coinIcons = Inactive<CoinsManager>(scene, "CoinsManager");
  coinIcons->maxCoins = 15;
  coinIcons->gameObject().SetActive(true);
  DressRewardIcons(kit, canvas, *coinIcons, "coin");
  c.ladder->rewie_coin->coinsManager = coinIcons;
  CoinShopPanel& shop = BuildCoinShopPanel(kit, canvas, *c.shop);
  SetShown(&shop.gameObject(), page == "shop");
  // There is no opening_animation in the gallery, so both panels open the shop directly.
  cards.openShop = packs.openShop = [&shop] { shop.Open(); };
  c.level->levelUpEffect = &BuildLevelUpPanel(kit, canvas);

  auto* finish = Inactive<manager_finish_online2>(scene, "manager_finish_online2");
  ResultPanel& result = BuildResultPanel(kit, canvas, *finish);
  result.myHead = "tolvar";
  result.opponentHead = "gorlin";

  auto* actions = GameObject::Create("GalleryPage", scene)->AddComponent<GalleryPage>();
  // The struct holds only pointers, so the copy refers to the same scene components after this
  // function has returned.
  actions->ready = [c] { return c.cards->dataReady && !c.packs->players.empty(); };
  // The page and the pointers are copied because the locals are gone when this runs. Only the card
  // panel and the canvas are held by reference, and those are scene objects.
  actions->actions = [c, page, &cards, finish, coinIcons, &canvas] {
  if (page == "card_info") c.cards->setting_info_player_onlocked("benkor");
  if (page == "card_level_up") c.cards->level_up_player("benkor");
  // Update is called by hand so that the press does not depend on whether the pack manager has had
  // its turn in this frame.
  if (page == "pack_dialog") c.packs->Update(), c.packs->press_slot(2);
  if (page == "opening" || page == "summary") {
    c.packs->Update();
    c.packs->press_slot(3);
    c.packs->openning_on_chest();
    if (page == "summary") {
      // Seven more calls after the one above make eight in all, which carry the opening on to the
      // summary.
      for (int tap = 0; tap < 7; ++tap) c.packs->openning_on_chest();
    }
  }
  if (page == "shop") c.shop->buy_coins(1500);
  if (page == "reward") {
    // The target is set before the reward panel is shown, so the coins have their destination when
    // the panel wakes.
    coinIcons->targetPosition = WorldPointOfCanvas(*canvas.GetComponent<Canvas>(), {2000, 1000});
    c.ladder->rewie_coin->gameObject().SetActive(true);
  }
  if (page == "level_up") c.level->levelUpEffect->gameObject().SetActive(true);
  // The card screen is hidden here, not in the builder, so it stays visible on this page until the
  // actions run.
  if (page == "result") {
    SetShown(&cards.gameObject(), false);
    // The name final is an ordinary variable here; the word has a special meaning only in class
    // and virtual function declarations.
    MatchFinalState final{3, 1, "زلوارو 7", "کیوان 98", "", "", "tolvar", "gorlin", 2, 2};
    // The callback returns a fixed 3, so the result page needs neither the store nor a back-end
    // for it.
    finish->finish = FillResultPanel(final, 4, [] { return std::optional<int>(3); });
  }
  };
}

}  // namespace zelvaro

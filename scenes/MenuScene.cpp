/*
 * Builds the progression half of the menu in a fixed order: components first, then their panels,
 * then the reward panels, flying icons and sounds that both share. The components are created
 * inactive, linked and woken in one go, and the ProgressionComponents struct then carries their
 * pointers through the rest of the build. The panels that the menu's buttons open are handed to
 * opening_animation as a root object and an animator, and their close buttons call back into it.
 * Those callbacks keep a reference to it, so it has to live as long as the panels do.
 */
#include "scenes/MenuScene.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "account/ClientSettings.h"
#include "account/FullProfileSenderV2.h"
#include "common/wire/Endpoints.h"
#include "engine/Animator.h"
#include "engine/App.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/art/Theme.h"
#include "engine/ui/Text.h"
#include "progression/CardPanel.h"
#include "progression/CoinShopPanel.h"
#include "progression/CrownTrackPanel.h"
#include "progression/IconAnimator.h"
#include "progression/LadderPanel.h"
#include "progression/LevelPanel.h"
#include "progression/PackPanel.h"
#include "progression/ProfileUploadRequest.h"
#include "progression/RewardIcons.h"
#include "progression/RewardPanel.h"
#include "progression/Timer_pack4.h"
#include "progression/coin_rewie.h"
#include "progression/manager_gift_tiket.h"
#include "progression/manager_level.h"
#include "progression/manager_liges.h"
#include "progression/manager_packs.h"
#include "progression/manager_players2.h"
#include "progression/manegr_shop.h"
#include "presentation/SoundManager.h"
#include "scenes/GiftTables.h"
#include "scenes/InactiveComponent.h"
#include "scenes/ProgressionComponents.h"
#include "shell/MenuPanel.h"
#include "shell/ModeMotion.h"
#include "shell/manager_menu_plus.h"
#include "shell/opening_animation.h"

namespace zelvaro {
namespace {

// Made inactive, wired, then woken together, so every Awake sees its links.
ProgressionComponents BuildComponents(Scene& scene, const ClientSettings& s, ProfileUploadRequest& upload) {
  // Creation follows the links: a component is made before those that point to it, so each pointer
  // below is already set when it is copied.
  ProgressionComponents made;
  made.level = Inactive<manager_level>(scene, "manager_level");
  made.level->FullProfileSenderV2 = &upload;
  made.cards = Inactive<manager_players2>(scene, "manager_players2");
  made.cards->managerLevel = made.level;
  made.cards->playersUrl = s.BackendUrl(endpoints::kCatalogue);
  made.cards->FullProfileSenderV2 = &upload;
  // The timers are not in the returned struct; after this function they are reached through
  // packs->timerPack4.
  auto* timers = Inactive<Timer_pack4>(scene, "Timer_pack4");
  timers->serverTimeUrl = s.BackendUrl(endpoints::kServerClock);
  made.packs = Inactive<manager_packs>(scene, "manager_packs");
  made.packs->managerPlayers = made.cards;
  made.packs->timerPack4 = timers;
  made.packs->FullProfileSenderV2 = &upload;
  made.ladder = Inactive<manager_liges>(scene, "manager_liges");
  made.ladder->list_gifts = LadderGifts();
  made.ladder->managerPacks = made.packs;
  made.ladder->FullProfileSenderV2 = &upload;
  made.matches = Inactive<manager_maches>(scene, "manager_maches");
  made.track = Inactive<manager_gift_tiket>(scene, "manager_gift_tiket");
  made.track->list_gifts_free = CrownTrackFreeGifts();
  made.track->list_gifts_tiket = CrownTrackTicketGifts();
  made.track->managerPacks = made.packs;
  made.track->FullProfileSenderV2 = &upload;
  made.shop = Inactive<manegr_shop>(scene, "manegr_shop");
  // Waking starts only when every link is set, and goes in dependency order: level before cards,
  // cards and timers before packs, packs before the ladder and the crown track that hold a pointer
  // to it.
  for (Behaviour* component : std::initializer_list<Behaviour*>{
           made.level, made.cards, timers, made.packs, made.ladder, made.matches, made.track, made.shop}) {
    Activate(component);
  }
  return made;
}

// The menu's sound bank: the clicks, the pack opening's creak and card flips, the level-up, the
// coins and gems of a reward.
SoundManager& BuildMenuSounds(Scene& scene) {
  // One child per sound, named like its clip. BuildMenuProgression asks for sources by these same
  // names, so a renamed entry here must be renamed there too.
  GameObject* bank = GameObject::Create("menu_sounds", scene);
  for (const char* name : {"click", "woodcreak", "cardflip1", "Tournament_Won", "AudioSource_coin", "AudioSource_gem"}) {
    GameObject::Create(name, bank)->AddComponent<AudioSource>()->clip = {name, 1};
  }
  return *bank->AddComponent<SoundManager>();  // after its children: it reads them when it wakes
}

// A panel opened and closed by opening_animation: hidden, moved by its "mode", with its close
// button on its box's top left corner.
Animator* Openable(const PanelKit& kit, GameObject& root, GameObject& box, const std::string& name,
                    std::function<void()> close) {
  auto* animator = root.AddComponent<Animator>();
  root.AddComponent<ModeMotion>();
  // An empty name means the panel brings its own close widget: no button is made and the close
  // callback is dropped. The coin shop uses this.
  if (!name.empty()) {
    PressButton(kit, box, "close_" + name, "بستن", {{0, 1}, {40, -24}, {220, 96}},
                ButtonKind::Secondary, std::move(close));
  }
  root.SetActive(false);
  return animator;
}

// The shop shows the counts it spends from.
void AddShopCounts(const PanelKit& kit, GameObject& shopBox, manager_menu_plus& menu) {
  // The labels are stored in the menu's own fields, so the menu is what fills them. The x offsets
  // chain from left to right: 400 plus the width 220 gives 620 and the coin stands at 630; 740
  // plus 220 gives 960 and the gem stands at 970.
  menu.gold_value2 = Label(kit, shopBox, "gold_value2", {{0, 1}, {400, -30}, {220, 90}}, kit.look.button,
                           TextAnchor::MiddleRight);
  Picture(kit, shopBox, "gold_value2Icon", "coin", {{0, 1}, {630, -38}, {76, 76}});
  menu.gem_value2 = Label(kit, shopBox, "gem_value2", {{0, 1}, {740, -30}, {220, 90}}, kit.look.button,
                          TextAnchor::MiddleRight);
  Picture(kit, shopBox, "gem_value2Icon", "gem", {{0, 1}, {970, -38}, {76, 76}});
}

}  // namespace

// The panels must exist before their sibling order is set, and the reward panels before the icons
// and sounds are attached through them. Most later steps reach their target through c, so moving a
// block up can dereference a pointer that is still null.
void BuildMenuProgression(Scene& scene, GameObject& canvas, const ClientSettings& settings,
                          const MenuPanels& panels, manager_menu_plus& menu, opening_animation& opening) {
  App& app = canvas.app();
  const PanelKit kit{PanelLookFrom(app.Service<Theme>()), app.Service<SpriteAtlas>()};
  auto* upload = &app.Service<ProfileUploadRequest>();
  // The upload hook is set only if the menu's object really carries the sender; otherwise force is
  // left as it was. The components share this one upload object, so they all see the same hook.
  if (menu.FullProfileSenderV2 != nullptr) {
    if (auto* sender = menu.FullProfileSenderV2->GetComponent<FullProfileSenderV2>()) {
      upload->force = [sender] { sender->ForceSendProfile(); };
    }
  }
  ProgressionComponents c = BuildComponents(scene, settings, *upload);

  // The pack panel goes under the menu's main panel, not under the canvas, so it belongs to the
  // menu itself and takes no part in the reordering below.
  BuildPackPanel(kit, *panels.main, *c.packs).openShop = [&opening] { opening.open_shop_whith_ui(); };

  // Drawn over the menu, under its notices: placed right after "menu_main".
  const std::size_t above = panels.main->GetSiblingIndex() + 1;
  CardPanel& cards = BuildCardPanel(kit, canvas, *c.cards);
  // The box is found by name and dereferenced at once, so the child name must match the one
  // BuildCardPanel gives. The same holds for LadderBox, CrownTrackBox and CoinShop below.
  GameObject& cardBox = *cards.gameObject().FindChild("CardScreenBox");
  BuildLevelDisplay(kit, cardBox, c.level->display1, {{1, 1}, {-760, -30}, {460, 70}});
  cards.openShop = [&opening] { opening.open_shop_whith_ui(); };
  opening.players = &cards.gameObject();
  opening.players_anim = Openable(kit, cards.gameObject(), cardBox, "players", [&opening] { opening.close_players(); });

  LadderPanel& ladder = BuildLadderPanel(kit, canvas, *c.ladder, *c.matches);
  opening.liges = &ladder.gameObject();
  opening.liges_anim = Openable(kit, ladder.gameObject(), *ladder.gameObject().FindChild("LadderBox"), "liges",
                                 [&opening] { opening.close_liges(); });

  CrownTrackPanel& track = BuildCrownTrackPanel(kit, canvas, *c.track);
  opening.gift_golden_tiket = &track.gameObject();
  opening.gift_golden_tiket_animation =
      Openable(kit, track.gameObject(), *track.gameObject().FindChild("CrownTrackBox"), "gift_golden_tiket",
                [&opening] { opening.close_gift_golden_tiket(); });

  CoinShopPanel& shop = BuildCoinShopPanel(kit, canvas, *c.shop);
  // The shop closes through its own widget, which is why Openable gets no name and no callback for
  // it.
  shop.onClose = [&opening] { opening.close_shop(); };
  GameObject& shopBox = *shop.gameObject().FindChild("CoinShop");
  AddShopCounts(kit, shopBox, menu);
  opening.shop = &shop.gameObject();
  opening.shop_anim = Openable(kit, shop.gameObject(), shopBox, "", nullptr);

  // The index was taken before any of these panels existed. If menu_main is sibling 2, the panels
  // take 3, 4, 5 and 6 in this order, and whatever stood after the menu is pushed behind them in
  // the list and so drawn above them.
  std::size_t index = above;
  for (GameObject* panel : {opening.players, opening.liges, opening.gift_golden_tiket, opening.shop}) {
    panel->SetSiblingIndex(index++);
  }

  // The ladder and the crown track share one coin panel and one gem panel, so whatever is attached
  // below through c.ladder serves the track as well. The evolution panel belongs to the track
  // alone.
  c.ladder->rewie_coin = c.track->rewie_coin = &BuildRewardPanel(kit, canvas, "rewie_coin");
  c.ladder->rewie_gem = c.track->rewie_gem = &BuildRewardPanel(kit, canvas, "rewie_gem");
  c.track->rewie_evolution = &BuildRewardPanel(kit, canvas, "rewie_evolution_season");
  auto* coinIcons = Inactive<CoinsManager>(scene, "CoinsManager");
  // The icon count is set while the component is still inactive, so it is in place when the
  // component wakes.
  coinIcons->maxCoins = kRewardIcons;
  Activate(coinIcons);
  // The counter is the coin icon in the menu's own user_obj, which ties the reward's icons to the
  // count the player sees there.
  DressRewardIcons(kit, canvas, *coinIcons, "coin").counter = panels.main->FindChild("user_obj/gold_valueIcon");
  c.ladder->rewie_coin->coinsManager = coinIcons;
  auto* gemIcons = Inactive<GemssManager>(scene, "GemssManager");
  gemIcons->maxCoins = kRewardIcons;
  Activate(gemIcons);
  DressRewardIcons(kit, canvas, *gemIcons, "gem").counter = panels.main->FindChild("user_obj/gem_valueIcon");
  c.ladder->rewie_gem->gemssManager = gemIcons;
  // The level component is already awake here; its effect is linked afterwards because the panel
  // is built on the canvas. The sound given to the effect below needs this line first.
  c.level->levelUpEffect = &BuildLevelUpPanel(kit, canvas);
  SoundManager& sounds = BuildMenuSounds(scene);
  c.packs->sounds = &sounds;
  c.level->levelUpEffect->Tournament_Won = sounds.Source("Tournament_Won");
  for (coin_rewie* reward : {c.ladder->rewie_coin, c.ladder->rewie_gem}) {
    reward->AudioSource_coin = sounds.Source("AudioSource_coin");
    reward->AudioSource_gem = sounds.Source("AudioSource_gem");
  }
}

}  // namespace zelvaro

#include "scenes/HelpGalleryScene.h"

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/WidgetKit.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"
#include "presentation/ScreenKit.h"
#include "progression/PromoGiftButton.h"
#include "progression/manager_gift_tiket.h"
#include "shell/HelpPanel.h"
#include "shell/manager_help.h"

namespace zelvaro {
namespace {

// Counts the plain page too, so the numbered names run from 1 to 3.
constexpr int kPages = 4;

// Moves the tutorial on to the page's hint once manager_help has started it.
class HelpGalleryPage : public Behaviour {
 public:
  manager_help* hints = nullptr;
  int state = 0;
  void Start() override {
    // State 0 is left alone: the tutorial begins at that hint by itself.
    if (state != 0) hints->set_help(state);
  }
};

// Where the menu's widgets stand in: the play button as the menu places it, the pack slots
// above it, the cards and leagues buttons high on the two sides.
HelpTargets BuildStandIns(GameObject& canvas, const ScreenKit& kit) {
  HelpTargets targets;
  targets.play = &kit.AddButton(canvas, "GalleryPlay", "بازی آنلاین", ButtonKind::Primary, kBottom,
                                {0, 150}, {600, 150})
                      ->gameObject();
  GameObject* slots = ui::CreateWidget("GalleryPacks", canvas, kBottom, {0, 360}, {900, 200});
  const SpriteAtlas& atlas = canvas.app().Service<SpriteAtlas>();
  for (int slot = 0; slot < 4; ++slot) {
    // Slots run from right to left: each is anchored to the right edge and moved 225 further left,
    // so slot 3 sits at -450. With a width of 200, that leaves gaps of 25.
    GameObject* chest = ui::CreateWidget("GalleryPack" + std::to_string(slot + 1), *slots,
                                         {1, 0.5f}, {-slot * 225.0f, 0}, {200, 180});
    Image* picture = ui::AddImage(*chest, Color::White());
    picture->sprite = atlas.Get("chest_" + std::to_string(slot + 1));
    picture->preserveAspect = true;
  }
  targets.packs = slots;
  targets.cards = &kit.AddButton(canvas, "GalleryCards", "کارت‌ها", ButtonKind::Secondary,
                                 {1, 1}, {-60, -330}, {320, kit.look().buttonHeight})
                       ->gameObject();
  targets.leagues = &kit.AddButton(canvas, "GalleryLeagues", "لیگ‌ها", ButtonKind::Secondary,
                                   {0, 1}, {60, -330}, {320, kit.look().buttonHeight})
                         ->gameObject();
  // The promotional gift's button as the menu shows it while a gift waits.
  auto* gift =
      GameObject::Create("manager_mili_gift", canvas.scene())->AddComponent<manager_mili_gift>();
  BuildPromoGiftButton(canvas, *gift, {0, 0.5f}, {60, -40});
  // This writes to the stored settings, so the waiting gift stays recorded there after the gallery
  // is built.
  PlayerPrefs::Set(plain_settings::ReciveGiftMili(), 1);
  return targets;
}

}  // namespace

std::vector<std::string> HelpGalleryScenes() {
  std::vector<std::string> names{kHelpGallerySceneName};
  for (int page = 1; page < kPages; ++page) {
    names.push_back(std::string(kHelpGallerySceneName) + "_" + std::to_string(page));
  }
  return names;
}

void BuildHelpGalleryScene(Scene& scene, const std::string& name) {
  GameObject& canvas = ScreenKit::BuildCanvas(scene);
  const ScreenKit kit(canvas.app());
  kit.Backdrop(canvas);
  const HelpTargets targets = BuildStandIns(canvas, kit);
  GameObject* players = kit.Panel(canvas, "players", kMiddle, {0, 0}, {1400, 800});
  auto* hints = GameObject::Create("manager_help", scene)->AddComponent<manager_help>();
  // Linked before the help panel is built, so the manager already has its players panel when it is
  // handed over.
  hints->players = players;
  BuildHelpPanel(canvas, kit, *hints, targets);
  auto* page = GameObject::Create("HelpGalleryPage", scene)->AddComponent<HelpGalleryPage>();
  page->hints = hints;
  const std::string prefix = std::string(kHelpGallerySceneName) + "_";
  // "help_gallery_2" leaves "2" and so state 2; the plain name lacks the underscore and keeps 0.
  // The rest of the name must start with a number, as std::stoi throws otherwise.
  if (name.starts_with(prefix)) page->state = std::stoi(name.substr(prefix.size()));
}

}  // namespace zelvaro

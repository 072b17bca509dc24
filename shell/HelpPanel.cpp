#include "shell/HelpPanel.h"

#include <cmath>
#include <string>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetKit.h"
#include "presentation/ScreenKit.h"
#include "shell/manager_help.h"

namespace zelvaro {
namespace {

constexpr Vector2 kArrowSize{120, 150};
constexpr Vector2 kBoxSize{1180, 360};
constexpr Vector2 kBubbleSize{430, 96};
constexpr float kGap = 14;      // reference pixels between an arrow's tip and its target
constexpr float kBob = 12;      // reference pixels of the arrow's bob
constexpr float kBobSpeed = 5;  // radians per second of real time
constexpr float kUpperThird = 720;
constexpr float kCanvasMiddle = 1110, kCanvasMiddleY = 540;

struct HintText {
  const char* name;
  const char* title;
  const char* body;
  const char* button;
  const char* bubble;  // the delayed extra part; null: none
};

// Texts of the tutorial, in the order of "select_help".
constexpr HintText kHints[] = {
    {"help_play", "بیا بازی کنیم!",
     "دکمه‌ی «بازی آنلاین» رو بزن تا با یه حریف هم‌سطح خودت روبه‌رو "
     "بشی.",
     "بعدی", "همین‌جا رو بزن!"},
    {"help_packs", "صندوق‌های جایزه",
     "هر بُرد یه صندوق بهت می‌ده. وقتی زمانش تموم شد، بازش کن و کارت و سکه "
     "بگیر.",
     "بعدی", nullptr},
    {"help_cards", "کارت‌های بازیکن",
     "با سکه کارت‌هات رو ارتقا بده؛ بازیکنت سریع‌تر می‌دوه و بلندتر "
     "می‌پره.",
     "بعدی", "کارت‌هات اینجان!"},
    {"help_leagues", "لیگ‌ها و جام‌ها",
     "با هر بُرد یه پله بالاتر برو و به لیگ بعدی برس. جایزه‌های فصل "
     "منتظرته!",
     "شروع کنیم!", nullptr},
};

Image* ArrowPicture(GameObject& object, const SpriteAtlas& atlas, Color fallback) {
  Image* image = ui::AddImage(object, atlas.Has("help_arrow") ? Color::White() : fallback);
  if (atlas.Has("help_arrow")) image->sprite = atlas.Get("help_arrow");
  image->preserveAspect = true;
  image->raycastTarget = false;
  return image;
}

// A hint's box: title and text at the start side (right), its button at the end (left).
void BuildHintBox(GameObject& hint, const ScreenKit& kit, const HintText& text, int index,
                  manager_help& hints) {
  const ScreenLook& look = kit.look();
  GameObject* box =
      kit.Panel(hint, std::string(text.name) + "_box", kTop, {0, -30}, kBoxSize, true);
  kit.Caption(*box, std::string(text.name) + "_title", text.title, look.title, look.notice,
              kTopRight, {-60, -30}, {kBoxSize.x - 120, 80}, TextAnchor::MiddleRight);
  TextStyle body = look.body;
  body.color = look.panelText;
  body.alignment = TextAnchor::UpperRight;
  body.lineSpacing = 1.1f;
  GameObject* line = ui::CreateWidget(std::string(text.name) + "_text", *box, kTopRight,
                                      {-60, -112}, {kBoxSize.x - 120, 120});
  ui::AddText(*line, text.body, body);
  const int next = index + 1;
  kit.AddButton(*box, "HelpNext" + std::to_string(index), text.button, ButtonKind::Primary, {0, 0},
                {44, 26}, {330, look.buttonHeight})
      ->onClick.Subscribe([&hints, next] { hints.set_help(next); });
}

// A hint's pointer: the arrow, then (hints 0 and 2) the bubble revealed later, hidden.
void BuildPointer(GameObject& hint, const ScreenKit& kit, const HintText& text, GameObject* target,
                  Vector2 fallback) {
  const ScreenLook& look = kit.look();
  GameObject* pointer = ui::CreateStretched(std::string(text.name) + "_pointer", hint);
  GameObject* arrow =
      ui::CreateWidget(std::string(text.name) + "_arrow", *pointer, {0, 0}, fallback, kArrowSize);
  RectTransform::Of(*arrow).pivot = {0.5f, 0};
  const SpriteAtlas& atlas = pointer->app().Service<SpriteAtlas>();
  auto* follow = arrow->AddComponent<HelpArrow>();
  follow->picture = ArrowPicture(*arrow, atlas, look.notice);
  if (atlas.Has("help_arrow_up")) {
    follow->pointingDown = follow->picture->sprite;
    follow->pointingUp = atlas.Get("help_arrow_up");
  }
  follow->target = target;
  follow->fallback = fallback;
  if (text.bubble == nullptr) return;
  follow->bubble = kit.Notice(*pointer, std::string(text.name) + "_extra", text.bubble, {0, 0},
                              {0, 0}, kBubbleSize);
  RectTransform::Of(*follow->bubble.get()).pivot = {0.5f, 0.5f};
}

}  // namespace

void HelpArrow::LateUpdate() {
  RectF rect{fallback.x, fallback.y, 0, 0};
  if (target && RectTransform::Of(*target).canvasRect().width > 0) {
    rect = RectTransform::Of(*target).canvasRect();
  }
  const Vector2 centre = rect.center();
  const float bob = kBob * (0.5f + 0.5f * std::sin(Time::unscaledTime() * kBobSpeed));
  const bool below = centre.y > kUpperThird;
  RectTransform& self = RectTransform::Of(gameObject());
  self.anchoredPosition =
      below ? Vector2{centre.x, rect.y - kGap - bob} : Vector2{centre.x, rect.yMax() + kGap + bob};
  // Below its target the arrow hangs from its top edge, pointing up.
  self.pivot = {0.5f, below ? 1.0f : 0.0f};
  if (picture != nullptr && !pointingUp.name.empty()) picture->sprite = below ? pointingUp : pointingDown;
  if (!bubble) return;
  // Under a target of the upper half that the arrow points down at (clear of the hint's box at
  // the top), else beside it on the side of the canvas's middle, so it never leaves the screen.
  Vector2 at{centre.x, rect.y - kGap - kBubbleSize.y / 2};
  if (below || centre.y < kCanvasMiddleY) {
    const float reach = centre.x > kCanvasMiddle ? -1.0f : 1.0f;
    at = {centre.x + reach * (rect.width / 2 + kGap + kBubbleSize.x / 2), centre.y};
  }
  RectTransform::Of(*bubble).anchoredPosition = at;
}

GameObject* BuildHelpPanel(GameObject& canvas, const ScreenKit& kit, manager_help& hints,
                           const HelpTargets& targets) {
  GameObject* help = ui::CreateStretched("help", canvas);
  GameObject* const aims[] = {targets.play, targets.packs, targets.cards, targets.leagues};
  const Vector2 spots[] = {targets.playSpot, targets.packsSpot, targets.cardsSpot,
                           targets.leaguesSpot};
  for (int index = 0; index < 4; ++index) {
    const HintText& text = kHints[index];
    GameObject* hint = ui::CreateStretched(text.name, *help);
    BuildHintBox(*hint, kit, text, index, hints);
    BuildPointer(*hint, kit, text, aims[index], spots[index]);
    hint->SetActive(false);
  }
  // The protected last child: a way out of the tutorial that stays while it is shown.
  GameObject* skip =
      ui::CreateWidget("help_skip", *help, {0, 0}, {40, 40}, {280, kit.look().buttonHeight});
  kit.AddButton(*skip, "HelpSkip", "رد کردن", ButtonKind::Secondary, {0.5f, 0.5f}, {0, 0},
                {280, kit.look().buttonHeight})
      ->onClick.Subscribe([&hints] { hints.set_help(4); });
  help->SetActive(false);
  hints.help = help;
  return help;
}

}  // namespace zelvaro

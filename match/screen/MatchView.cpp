/*
 * Builds all that a phone draws for a match onto a scene whose canvas, texts and ball shadow
 * already exist. BuildMatchView runs the helpers in order: the camera first, because the canvas
 * and the squeeze countdown point at it, then the stadium, the canvas widgets and the controls,
 * and last the MatchPresenter with the renderers it will move. The helpers find existing objects
 * by name or tag and add components to them, or create new ones. After that the presenter, the
 * buttons handler and the small behaviours attached here do the work frame by frame through the
 * references handed to them.
 */
#include "match/screen/MatchView.h"

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/art/Theme.h"
#include "engine/find.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchArea.h"
#include "match/MatchSceneSettings.h"
#include "match/manager_online.h"
#include "match/screen/FreezeCooldownFill.h"
#include "match/screen/EmoteView.h"
#include "match/screen/MatchPresenter.h"
#include "match/screen/PlayerButtonsHandler.h"
#include "match/screen/PrematchHeader.h"
#include "match/screen/StadiumArt.h"
#include "match/screen/tach2head_set.h"
#include "persistence/SavedStateKeys.h"
#include "presentation/camresoulotion.h"

namespace zelvaro {
namespace {

constexpr float kMargin = 40;      // reference pixels from the canvas's edges
constexpr float kButtonGap = 24;

Camera* BuildCamera(Scene& scene, const MatchSceneSettings& settings) {
  GameObject* eye = GameObject::Create("Main Camera", scene);
  eye->tag = "MainCamera";
  const StadiumFraming framing = FrameStadium(settings.stadium);
  eye->transform().SetPosition({framing.centre.x, framing.centre.y, -10});
  auto* camera = eye->AddComponent<Camera>();
  camera->orthographicSize = framing.orthographicSize;
  // Player1 plays from the right, so the other phone mirrors the picture to have its own avatar on
  // the right as well.
  camera->mirrorX = !manager_online::IAmP1Local();
  eye->AddComponent<camresoulotion>();
  return camera;
}

// Creates a child named after its sprite and returns the renderer, so callers can keep it for
// later changes. The position is set in world space while the scale is local to the parent.
SpriteRenderer* Picture(GameObject* parent, const std::string& sprite, Vector2 at, Vector2 scale,
                        int layer, int order) {
  GameObject* object = GameObject::Create(sprite, parent);
  object->transform().SetPosition({at.x, at.y, 0});
  object->transform().localScale = {scale.x, scale.y, 1};
  auto* renderer = object->AddComponent<SpriteRenderer>();
  renderer->sprite = parent->app().Service<SpriteAtlas>().Get(sprite);
  renderer->sortingLayer = layer;
  renderer->sortingOrder = order;
  return renderer;
}

// The stadium's pictures; the nets are handed back (left, right) for their wobble.
std::pair<SpriteRenderer*, SpriteRenderer*> BuildStadiumArt(Scene& scene,
                                                            const MatchSceneSettings& settings) {
  GameObject* root = GameObject::Create("StadiumArt", scene);
  std::pair<SpriteRenderer*, SpriteRenderer*> nets{nullptr, nullptr};
  for (const ArtPlacement& piece : StadiumArt(settings.stadium, settings.goal)) {
    SpriteRenderer* drawn = Picture(root, piece.sprite, piece.position, piece.scale,
                                    piece.sortingLayer, piece.sortingOrder);
    // The sign of x decides the side. A stadium without a net piece on one side leaves that
    // pointer null, and MatchPresenter then skips the wobble there.
    if (piece.sprite == "goal_net") (piece.position.x < 0 ? nets.first : nets.second) = drawn;
  }
  return nets;
}

// Returns the rect so that a caller can adjust it further; position and size are in the canvas's
// reference pixels.
RectTransform& Place(GameObject& object, Vector2 anchor, Vector2 position, Vector2 size) {
  RectTransform& rect = RectTransform::Of(object);
  rect.Place(anchor, position, size);
  return rect;
}

Text* TextOn(GameObject& object, const TextStyle& style) {
  auto* text = object.AddComponent<Text>();
  text->style = style;
  return text;
}

Image* ImageOn(GameObject& object, const Sprite& sprite, Color color = Color::White()) {
  auto* image = object.AddComponent<Image>();
  image->sprite = sprite;
  image->color = color;
  return image;
}

// The score board at the top: the opponent's goals, the clock, the own goals (the own goal is on
// the right, where the own avatar stands on every phone).
void BuildTexts(GameObject& canvas, const Theme& theme, const SpriteAtlas& atlas) {
  GameObject* board = GameObject::Create("ScoreBoard", &canvas);
  board->SetSiblingIndex(0);
  Place(*board, {0.5f, 1}, {0, -24}, {560, 150});
  auto* panel = ImageOn(*board, atlas.Get("panel"));
  panel->type = ImageType::Sliced;
  // The board only shows numbers, so it must not catch touches meant for what lies around it.
  panel->raycastTarget = false;
  const std::pair<const char*, float> scores[] = {{"goalPlayer1Text", 190}, {"goalPlayer2Text", -190}};
  for (auto [name, x] : scores) {
    // The score and clock objects must already be under the canvas with these names, since the
    // result is used unchecked. They move under the board before being placed, because the anchor
    // is relative to the parent: x = 190 is right of the board's centre, -190 left of it.
    GameObject* score = find::name(&canvas, name);
    score->SetParent(board, false);
    Place(*score, {0.5f, 0.5f}, {x, 4}, {150, 130});
    TextOn(*score, theme.text("score"));
  }
  GameObject* clock = find::name(&canvas, "timer_text");
  clock->SetParent(board, false);
  Place(*clock, {0.5f, 0.5f}, {0, 4}, {220, 120});
  TextOn(*clock, theme.text("clock"));

  // "pregame_text" stays undrawn: the waiting panel of the header shows the countdown.
  GameObject* banner = find::name(&canvas, "banner_goal_text");
  Place(*banner, {0.5f, 0.5f}, {0, 60}, {1100, 160});
  // MatchPresenter enables this text only while one of the two goal panels is active.
  TextOn(*banner, theme.text("score"));

  const std::pair<const char*, const char*> panels[] = {{"gool_me", "گل زدی!"}, {"gool_you", "گل خوردی!"}};
  for (auto [name, words] : panels) {
    // The panel keeps its existing object and name, because MatchPresenter finds it by that name
    // to time and hide it.
    GameObject* goal = find::name(&canvas, name);
    Place(*goal, {0.5f, 0.5f}, {0, 260}, {640, 170});
    auto* back = ImageOn(*goal, atlas.Get("panel"));
    back->type = ImageType::Sliced;
    back->raycastTarget = false;
    // The words are a child of the panel, so they appear and disappear with it.
    GameObject* label = GameObject::Create(std::string(name) + "_text", goal);
    RectTransform::Of(*label).StretchToParent(20, 10, 20, 10);
    TextOn(*label, theme.text("title"))->text = words;
  }
}

// A control's area with its picture, and its highlight (the picture brightened) hidden under it.
TouchArea* Control(GameObject& canvas, const char* name, const char* sprite, Vector2 anchor,
                   Vector2 position, Vector2 size, GameObject** effect) {
  const SpriteAtlas& atlas = canvas.app().Service<SpriteAtlas>();
  GameObject* object = GameObject::Create(name, &canvas);
  Place(*object, anchor, position, size);
  auto* image = ImageOn(*object, atlas.Get(sprite));
  // A sprite with a border is stretched in slices to fill the whole area; one without is drawn
  // whole and keeps its proportions inside the area.
  image->type = atlas.Get(sprite).border.empty() ? ImageType::Simple : ImageType::Sliced;
  image->preserveAspect = image->type == ImageType::Simple;
  // Passing null skips the highlight, as the move pad does because it has one for each half
  // instead.
  if (effect != nullptr) {
    *effect = GameObject::Create(std::string(name) + "Effect", object);
    RectTransform::Of(**effect).StretchToParent();
    auto* glow = ImageOn(**effect, atlas.Get(sprite), Color{1, 1, 1, 0.55f});
    glow->type = image->type;
    glow->preserveAspect = image->preserveAspect;
    // The highlight covers the control, so it must let touches through to the area beneath.
    glow->raycastTarget = false;
  }
  return object->AddComponent<TouchArea>();
}

// Move pad bottom left with the emotes beside it; jump nearest the right thumb, then the kicks,
// then the smaller freeze.
void BuildControls(GameObject& canvas, const Theme& theme) {
  const SpriteAtlas& atlas = canvas.app().Service<SpriteAtlas>();
  // The handler lives in the scene and not under the canvas; the controls below are wired to it
  // through its public references.
  auto* handler = GameObject::Create("PlayerButtonsHandler", canvas.scene())
                      ->AddComponent<PlayerButtonsHandler>();
  const float button = theme.metric("match_button");
  const float padWidth = theme.metric("move_pad_width");
  // The height follows the width at 186 to 180, so a button 180 wide is 186 high. Multiplying the
  // float first keeps the division from being done in whole numbers.
  const Vector2 buttonSize{button, button * 186 / 180};
  handler->moveButton = Control(canvas, "MovePad", "move_pad", {0, 0}, {kMargin, kMargin},
                                {padWidth, buttonSize.y}, nullptr);
  // Each highlight covers half of the pad through its anchors: 0 to 0.5 for left, 0.5 to 1 for
  // right. Both are children of the pad, so moveButton has to be set first.
  for (auto [name, x] : {std::pair{"MoveLeftEffect", 0.0f}, std::pair{"MoveRightEffect", 0.5f}}) {
    GameObject* half = GameObject::Create(name, &handler->moveButton->gameObject());
    RectTransform& rect = RectTransform::Of(*half);
    rect.anchorMin = {x, 0};
    rect.anchorMax = {x + 0.5f, 1};
    rect.sizeDelta = {-24, -24};
    auto* glow = ImageOn(*half, Sprite{}, Color{1, 1, 1, 0.28f});
    glow->raycastTarget = false;
    (x == 0 ? handler->moveLeftEffect : handler->moveRightEffect) = half;
  }
  // Every Control call given this pointer overwrites it, so each highlight is stored in the
  // handler before the next call.
  GameObject* effect = nullptr;
  handler->jumpButton = Control(canvas, "JumpButton", "jump", {1, 0}, {-kMargin, kMargin},
                                buttonSize, &effect);
  handler->jumpButtonEffect = effect;
  handler->shootButton = Control(canvas, "ShootButton", "kick_high", {1, 0},
                                 {-kMargin - button - kButtonGap, kMargin}, buttonSize, &effect);
  handler->shootButtonEffect = effect;
  // Each step to the left adds a button and a gap. With a button of 180 the offsets from the right
  // edge are -40 for jump, -244 for the first kick, -448 for this one and -652 for the freeze.
  handler->shootButtonU = Control(canvas, "ShootButtonU", "kick_ground", {1, 0},
                                  {-kMargin - 2 * (button + kButtonGap), kMargin}, buttonSize, &effect);
  handler->shootButtonUEffect = effect;

  GameObject* freeze = GameObject::Create("FreezeButton", &canvas);
  // At 0.8 of the size the button is a fifth lower than its neighbours; raising it by a tenth of
  // their height centres it on their row.
  Place(*freeze, {1, 0}, {-kMargin - 3 * (button + kButtonGap), kMargin + buttonSize.y * 0.1f},
        buttonSize * 0.8f);
  auto* picture = ImageOn(*freeze, atlas.Get("freeze"));
  picture->preserveAspect = true;
  auto* press = freeze->AddComponent<Button>();
  press->targetGraphic = picture;
  // The handler is captured as a plain pointer, so it must live for as long as this button can be
  // clicked.
  press->onClick.Subscribe(
      [handler] { handler->set_evulotion_button(std::string(saved_state::kEvolutionCardKey)); });
  GameObject* cooldown = GameObject::Create("FreezeCooldown", freeze);
  RectTransform::Of(*cooldown).StretchToParent();
  auto* fill = ImageOn(*cooldown, atlas.Get("freeze"), Color{0, 0, 0, 0.55f});
  fill->preserveAspect = true;
  // The radial fill is what makes the shade a sweep: FreezeCooldownFill sets its fillAmount each
  // frame, from 1 just after a freeze to 0 when the cooldown is over.
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Radial360;
  // The shade lies over the button, so without this it could take the presses itself.
  fill->raycastTarget = false;
  auto* shade = cooldown->AddComponent<FreezeCooldownFill>();
  shade->handler = handler;
  shade->fill = fill;
  // The emotes start from the pad's right edge, its left margin plus its width: a pad 300 wide
  // ends at 340.
  BuildEmoteView(canvas, *handler, kMargin + padWidth);
}

// The head-squeeze countdown above the ball: a dark disc under a bright sweep that runs out.
void BuildSqueezeCountdown(GameObject& canvas, Camera& camera) {
  const SpriteAtlas& atlas = canvas.app().Service<SpriteAtlas>();
  GameObject* indicator = find::name(&canvas, "tach2head_set");
  RectTransform::Of(*indicator).Place({0, 0}, {0, 0}, {100, 100});
  auto* back = ImageOn(*indicator, atlas.Get("squeeze_ring"), Color{0.09f, 0.16f, 0.24f, 0.7f});
  back->preserveAspect = true;
  back->raycastTarget = false;
  GameObject* sweep = GameObject::Create("tach2head_fill", indicator);
  // The inset of 12 on each side leaves a rim of the dark disc visible around the sweep.
  RectTransform::Of(*sweep).StretchToParent(12, 12, 12, 12);
  auto* fill = ImageOn(*sweep, atlas.Get("squeeze_ring"), Color{1.0f, 0.82f, 0.4f, 1});
  fill->preserveAspect = true;
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Radial360;
  fill->raycastTarget = false;
  // The object is inactive while the behaviour is added, so it cannot run before its image, camera
  // and canvas are set. Its earlier state is then restored, so a countdown that was hidden stays
  // hidden.
  const bool shown = indicator->activeSelf();
  indicator->SetActive(false);
  auto* countdown = indicator->AddComponent<tach2head_set>();
  countdown->targetImage = fill;
  countdown->camera = &camera;
  countdown->canvas = canvas.GetComponent<Canvas>();
  indicator->SetActive(shown);
}

// Puts all three shadows at the ground's height, which MatchPresenter::Follow later reads back
// from them as the ground. The avatars' shadows are created here, while the ball's is an existing
// tagged object that only gets a renderer.
void BuildShadows(Scene& scene, MatchPresenter& presenter, float ground) {
  GameObject* root = GameObject::Create("Shadows", scene);
  presenter.shadowMe = Picture(root, "avatar_shadow", {0, ground}, {0.5f, 0.5f}, SortingLayer::Default, -5);
  presenter.shadowYou = Picture(root, "avatar_shadow", {0, ground}, {0.5f, 0.5f}, SortingLayer::Default, -5);
  GameObject* ballShadow = GameObject::FindWithTag("ball_shadow");
  ballShadow->transform().SetPosition({0, ground, 0});
  auto* renderer = ballShadow->AddComponent<SpriteRenderer>();
  renderer->sprite = scene.app().Service<SpriteAtlas>().Get("ball_shadow");
  renderer->sortingOrder = -5;
  presenter.shadowBall = renderer;
}

}  // namespace

// Call it once for a scene, after the match objects exist: it looks up "Canvas" and the
// "ball_shadow" tag without checking the result, and a second call would add the widgets again.
void BuildMatchView(Scene& scene, const MatchSceneSettings& settings) {
  App& app = scene.app();
  const Theme& theme = app.Service<Theme>();
  Camera* camera = BuildCamera(scene, settings);
  auto [leftNet, rightNet] = BuildStadiumArt(scene, settings);

  GameObject* canvasObject = GameObject::Find("Canvas");
  RectTransform::Of(*canvasObject);
  // The canvas's direct children get their rects before any helper places them or moves them under
  // another parent.
  for (GameObject* child : canvasObject->children()) RectTransform::Of(*child);
  // Has to be added before BuildSqueezeCountdown, which fetches this component from the object.
  auto* canvas = canvasObject->AddComponent<Canvas>();
  canvas->worldCamera = camera;
  BuildTexts(*canvasObject, theme, app.Service<SpriteAtlas>());
  BuildPrematchHeader(*canvasObject, theme, app.Service<SpriteAtlas>());
  BuildControls(*canvasObject, theme);
  BuildSqueezeCountdown(*canvasObject, *camera);

  auto* presenter = GameObject::Create("MatchPresenter", scene)->AddComponent<MatchPresenter>();
  // The presenter's defaults are replaced by the match's own settings, so shadows, contacts and
  // roof touches are worked out with the measures this scene was given.
  presenter->avatar = settings.avatar;
  presenter->ball = settings.ball;
  presenter->groundTop = settings.stadium.groundTop;
  presenter->goal = settings.goal;
  presenter->halfLength = settings.stadium.halfLength;
  presenter->shirtOwn = theme.color("shirt_own");
  presenter->shirtOpponent = theme.color("shirt_opponent");
  presenter->canvas = canvasObject;
  BuildShadows(scene, *presenter, settings.stadium.groundTop);
  presenter->leftNet = leftNet;
  presenter->rightNet = rightNet;
  GameObject* effects = GameObject::Create("Effects", scene);
  presenter->kickArrow = Picture(effects, "kick_arrow", {0, 0}, {0.5f, 0.5f}, SortingLayer::Effects, 0);
  // Hidden until PointKickArrow finds the ball within the local player's reach.
  presenter->kickArrow->SetEnabled(false);
  // One puff for each side, in the index order of MatchPresenter's arrays. FadeDust takes over its
  // visibility, alpha and scale, so the values here only hold until its first run.
  for (ObjectRef<SpriteRenderer>& puff : presenter->dust) {
    puff = Picture(effects, "dust_puff", {0, settings.stadium.groundTop}, {0.3f, 0.3f},
                   SortingLayer::Effects, 0);
    puff->SetEnabled(false);
  }
  for (ObjectRef<SpriteRenderer>& star : presenter->stars) {
    // Order 1 draws a star over the dust and the kick arrow, which share this layer at order 0.
    star = Picture(effects, "hit_star", {0, 0}, {0.4f, 0.4f}, SortingLayer::Effects, 1);
    star->SetEnabled(false);
  }
}

}  // namespace zelvaro

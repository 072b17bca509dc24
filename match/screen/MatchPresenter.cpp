#include "match/screen/MatchPresenter.h"

#include <algorithm>
#include <string>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/find.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "match/PlayerMovement.h"
#include "match/ScreenText.h"
#include "match/manager_online.h"
#include "match/screen/AvatarArt.h"

namespace zelvaro {
namespace {

constexpr float kBallArtSize = 128;
constexpr float kShadowFadeHeight = 4;  // units above the ground where a shadow is smallest

manager_online* MatchState() {
  GameObject* object = GameObject::FindWithTag("manager_online");
  return object ? object->GetComponent<manager_online>() : nullptr;
}

void Paint(GameObject* art, const char* part, Color color) {
  if (GameObject* piece = art->FindChild(part)) {
    if (auto* renderer = piece->GetComponent<SpriteRenderer>()) renderer->color = color;
  }
}

}  // namespace

void MatchPresenter::LateUpdate() {
  PresentAvatars();
  PresentBall();
  PresentTexts();
  HideGoalPanelsInTime();
}

void MatchPresenter::PresentAvatars() {
  const bool localIsP1 = manager_online::IAmP1Local();
  const SpriteAtlas& atlas = gameObject().app().Service<SpriteAtlas>();
  manager_online* state = MatchState();
  GameObject* mine = nullptr;
  GameObject* theirs = nullptr;
  for (PlayerMovement* player : FindObjectsOfType<PlayerMovement>()) {
    const bool sideOne = player->chosenRole.get() == "player1";
    GameObject* art = DressAvatar(player->gameObject(), avatar, sideOne);
    const Color shirt = sideOne == localIsP1 ? shirtOwn : shirtOpponent;
    for (const char* part : {"BodyMid", "BodySleeveRight", "BodySleeveLeft", "ShortsPattern"}) {
      Paint(art, part, shirt);
    }
    std::string key = state ? (sideOne ? state->head_player1.get() : state->head_player2.get()) : "";
    if (key.empty() || !atlas.Has(HeadSpriteName(key, "idle"))) key = DefaultHead(sideOne);
    if (auto* head = art->FindChild("Head")->GetComponent<SpriteRenderer>()) {
      const std::string name = HeadSpriteName(key, player->isFrozen ? "hit" : "idle");
      if (head->sprite.name != name) head->sprite = atlas.Get(name);
    }
    (sideOne == localIsP1 ? mine : theirs) = &player->gameObject();
  }
  const float feet = avatar.bodyOffsetY - avatar.bodyHalfHeight;
  Follow(shadowMe.get(), mine, -feet, 0.5f);
  Follow(shadowYou.get(), theirs, -feet, 0.5f);
}

void MatchPresenter::PresentBall() {
  GameObject* ballObject = GameObject::FindWithTag("Ball");
  if (ballObject != nullptr && ballObject->FindChild("Art") == nullptr) {
    GameObject* art = GameObject::Create("Art", ballObject);
    const float scale = 2 * ball.radius * 100 / kBallArtSize;
    art->transform().localScale = {scale, scale, 1};
    auto* renderer = art->AddComponent<SpriteRenderer>();
    renderer->sprite = gameObject().app().Service<SpriteAtlas>().Get("ball");
    renderer->sortingOrder = 30;
  }
  Follow(shadowBall.get(), ballObject, ball.radius, 0.5f);
}

// A shadow on the ground under its target, smaller the higher the target is; hidden without one.
void MatchPresenter::Follow(SpriteRenderer* shadow, GameObject* target, float restHeight,
                            float baseScale) {
  if (shadow == nullptr) return;
  shadow->SetEnabled(target != nullptr);
  if (target == nullptr) return;
  const Vector3 at = target->transform().position();
  const float groundY = shadow->transform().position().y;
  const float height = std::clamp(at.y - groundY - restHeight, 0.0f, kShadowFadeHeight);
  const float scale = baseScale * (1 - 0.5f * height / kShadowFadeHeight);
  shadow->transform().SetPosition({at.x, groundY, 0});
  shadow->transform().localScale = {scale, scale, 1};
  shadow->color.a = 1 - 0.6f * height / kShadowFadeHeight;
}

void MatchPresenter::PresentTexts() {
  if (!canvas) return;
  for (ScreenText* source : canvas->GetComponentsInChildren<ScreenText>(true)) {
    if (auto* text = source->gameObject().GetComponent<Text>()) text->text = source->text;
  }
}

void MatchPresenter::HideGoalPanelsInTime() {
  if (!canvas) return;
  GameObject* me = find::name(canvas.get(), "gool_me");
  GameObject* you = find::name(canvas.get(), "gool_you");
  const bool shown = (me && me->activeSelf()) || (you && you->activeSelf());
  if (GameObject* banner = find::name(canvas.get(), "banner_goal_text")) {
    if (auto* text = banner->GetComponent<Text>()) text->SetEnabled(shown);
  }
  if (!shown) {
    goalPanelShownAt_ = -1;
    return;
  }
  if (goalPanelShownAt_ < 0) goalPanelShownAt_ = Time::time();
  if (Time::time() - goalPanelShownAt_ < goalPanelSeconds) return;
  if (me) me->SetActive(false);
  if (you) you->SetActive(false);
}

}  // namespace zelvaro

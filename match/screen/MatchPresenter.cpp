/*
 * Compares the replicated match with what was remembered from the frame before and turns the
 * differences into pictures and effects. The steps that notice something store a start or end
 * time; the wobble and fade steps, and the choice of faces, then work from those times. Arrays of
 * two are indexed by side, 0 for "player1" and 1 for the other, and -1 in a start time or a
 * remembered score means there is none yet. Avatars and the ball are looked up afresh each frame,
 * so they may appear or vanish between frames.
 */
#include "match/screen/MatchPresenter.h"

#include <algorithm>
#include <optional>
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
#include "match/MatchScreen.h"
#include "match/ScreenText.h"
#include "match/manager_online.h"
#include "match/screen/AvatarArt.h"
#include "match/screen/VisualRules.h"

namespace zelvaro {
namespace {

constexpr float kBallArtSize = 128;
constexpr float kShadowFadeHeight = 4;  // units above the ground where a shadow is smallest

// Null while no object has the tag or it lacks the component; callers then use default heads and
// leave the scores alone.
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

// The order matters: goals are noticed before the avatars choose their faces, and landings, head
// hits and roof touches before the dust, star and net steps run, so an effect shows in the same
// frame as its cause.
void MatchPresenter::LateUpdate() {
  NoticeGoals();
  PresentAvatars();
  PresentBall();
  WobbleNets();
  FadeDust();
  FadeStars();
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
    // The comparison holds for the own avatar on both phones: on player2's phone both values are
    // false for his own avatar, so it still gets shirtOwn.
    const Color shirt = sideOne == localIsP1 ? shirtOwn : shirtOpponent;
    for (const char* part : {"BodyMid", "BodySleeveRight", "BodySleeveLeft", "ShortsPattern"}) {
      Paint(art, part, shirt);
    }
    std::string key = state ? (sideOne ? state->head_player1.get() : state->head_player2.get()) : "";
    // A submitted head counts only if the atlas has its idle picture; otherwise the side's default
    // head is used.
    if (key.empty() || !atlas.Has(HeadSpriteName(key, "idle"))) key = DefaultHead(sideOne);
    const int side = sideOne ? 0 : 1;
    const float now = Time::time();
    GameObject* ballObject = GameObject::FindWithTag("Ball");
    const Vector3 at = player->transform().position();
    // Without a ball the avatar's own x stands in, so the ball counts as neither left nor right of
    // it.
    const float ballX = ballObject ? ballObject->transform().position().x : at.x;
    const bool airborne = !player->IsGrounded();
    // Must come before the face is chosen, since it may set struckUntil_ for this very frame.
    NoticeHeadHit(side, player->gameObject(), ballObject, airborne);
    if (auto* head = art->FindChild("Head")->GetComponent<SpriteRenderer>()) {
      const std::string name = HeadSpriteName(
          key, visuals::HeadExpression(sideOne, at.x, ballX, player->isFrozen, now < laughUntil_[side],
                                       now < cryUntil_[side], now < struckUntil_[side]));
      if (head->sprite.name != name) head->sprite = atlas.Get(name);
    }
    // A landing is a change from airborne to grounded. The flags start as false, so an avatar that
    // spawns on the ground raises no dust.
    if (airborne_[side] && !airborne) RaiseDust(side, player->gameObject());
    airborne_[side] = airborne;
    (sideOne == localIsP1 ? mine : theirs) = &player->gameObject();
  }
  // The feet relative to the avatar's position. With an offset of 0 and a half height of 1 this is
  // -1, so the rest height passed to Follow is 1 and a standing avatar has a full-size shadow.
  const float feet = avatar.bodyOffsetY - avatar.bodyHalfHeight;
  Follow(shadowMe.get(), mine, -feet, 0.5f);
  Follow(shadowYou.get(), theirs, -feet, 0.5f);
}

void MatchPresenter::PresentBall() {
  GameObject* ballObject = GameObject::FindWithTag("Ball");
  // Art is added only where the child is missing, so a newly spawned ball is dressed once and then
  // left alone.
  if (ballObject != nullptr && ballObject->FindChild("Art") == nullptr) {
    GameObject* art = GameObject::Create("Art", ballObject);
    // Sizes the picture to the ball's diameter: a radius of 0.64 gives 2 * 0.64 * 100 / 128 = 1.
    const float scale = 2 * ball.radius * 100 / kBallArtSize;
    art->transform().localScale = {scale, scale, 1};
    auto* renderer = art->AddComponent<SpriteRenderer>();
    renderer->sprite = gameObject().app().Service<SpriteAtlas>().Get("ball");
    renderer->sortingOrder = 30;
  }
  Follow(shadowBall.get(), ballObject, ball.radius, 0.5f);
  PointKickArrow(ballObject);
  NoticeNetTouch(ballObject);
}

// A goal makes the scorer laugh, the other cry, and shakes the net it went into (side 1 scores
// into the goal at -x).
void MatchPresenter::NoticeGoals() {
  manager_online* state = MatchState();
  if (state == nullptr) return;
  const int goals[2] = {state->goal_player1.get(), state->goal_player2.get()};
  const float now = Time::time();
  for (int side = 0; side < 2; ++side) {
    // The first reading is only stored: a match first seen at 2 goals sets off nothing, and the
    // step to 3 does. A falling score is also taken over silently.
    if (goals_[side] >= 0 && goals[side] > goals_[side]) {
      laughUntil_[side] = now + expressionSeconds;
      cryUntil_[1 - side] = now + expressionSeconds;
      StartWobble(side == 0 ? leftNet.get() : rightNet.get(), side == 0 ? -1.0f : 1.0f);
    }
    goals_[side] = goals[side];
  }
}

// A new wobble restarts from the beginning; a net left mid-swing for the other is set straight.
void MatchPresenter::StartWobble(SpriteRenderer* net, float direction) {
  if (net == nullptr) return;
  if (wobbling_ != nullptr && wobbling_ != net) wobbling_->skew = {};
  wobbling_ = net;
  wobbleDirection_ = direction;
  wobbleStart_ = Time::time();
}

// The ball striking a goal's roof shakes that net, away from the side the ball came from.
void MatchPresenter::NoticeNetTouch(GameObject* ballObject) {
  int touched = 0;
  if (ballObject != nullptr) {
    const Vector3 at = ballObject->transform().position();
    touched = visuals::NetTouchedByBall({at.x, at.y}, ball.radius, goal, halfLength);
  }
  // Only a change of the touched roof counts, so a ball resting there does not restart the wobble
  // every frame.
  if (touched != 0 && touched != netTouched_) {
    SpriteRenderer* net = touched < 0 ? leftNet.get() : rightNet.get();
    const float ballX = ballObject->transform().position().x;
    if (net != nullptr) StartWobble(net, ballX > net->transform().position().x ? 1.0f : -1.0f);
  }
  netTouched_ = touched;
}

// The ball coming onto a head: a star where it struck and the header's sound; in the air, the
// hit face for a moment.
void MatchPresenter::NoticeHeadHit(int side, const GameObject& avatarObject, GameObject* ballObject,
                                   bool airborne) {
  std::optional<Vector2> contact;
  if (ballObject != nullptr) {
    const Vector3 head = avatarObject.transform().position();
    const Vector3 at = ballObject->transform().position();
    contact = visuals::HeadContact({at.x, at.y}, ball.radius, {head.x, head.y + avatar.headOffsetY},
                                   avatar.headAreaRadius);
  }
  const bool touching = contact.has_value();
  // Acts on the first frame of contact only; the ball must leave the head before sound and star
  // can come again.
  if (touching && !headTouched_[side]) {
    PlayNamedSound("Ball_Hit");
    if (SpriteRenderer* star = stars[side].get()) {
      star->transform().SetPosition({contact->x, contact->y, 0});
      starStart_[side] = Time::time();
    }
    if (airborne) struckUntil_[side] = Time::time() + headHitSeconds;
  }
  headTouched_[side] = touching;
}

void MatchPresenter::FadeStars() {
  for (int side = 0; side < 2; ++side) {
    SpriteRenderer* star = stars[side].get();
    if (star == nullptr) continue;
    // A star that was never struck counts as fully aged, which gives left = 0 and keeps it hidden.
    const float age = starStart_[side] < 0 ? starSeconds : Time::time() - starStart_[side];
    const float left = std::clamp(1 - age / starSeconds, 0.0f, 1.0f);
    star->SetEnabled(left > 0);
    star->color.a = left;
    // A quick pop: full size at once, shrinking a little as it fades.
    const float size = 0.35f + 0.15f * left;
    // The scale runs from 0.5 at the strike down to 0.35.
    star->transform().localScale = {size, size, 1};
  }
}

void MatchPresenter::WobbleNets() {
  if (wobbling_ == nullptr || wobbleStart_ < 0) return;
  const float t = Time::time() - wobbleStart_;
  const float skew = visuals::NetWobbleSkew(t, netWobbleSeconds, netWobbleAmplitude,
                                            netWobbleFrequency, wobbleDirection_);
  // The net's top swings; its foot stays on the pitch.
  wobbling_->skew = {Vector2{0, 0}, Vector2{0, 0}, Vector2{skew, 0}, Vector2{skew, 0}};
  // The skew is written once more at or after the end of the time, and then the net is left alone
  // until StartWobble.
  if (t >= netWobbleSeconds) wobbleStart_ = -1;
}

// The local player's arrow at the ball while the ball is in kick reach, turned up as it nears.
void MatchPresenter::PointKickArrow(GameObject* ballObject) {
  SpriteRenderer* arrow = kickArrow.get();
  if (arrow == nullptr) return;
  PlayerMovement* own = nullptr;
  for (PlayerMovement* player : FindObjectsOfType<PlayerMovement>()) {
    if (player->isLocalPlayer()) own = player;
  }
  const bool shown = own != nullptr && ballObject != nullptr && own->canball;
  arrow->SetEnabled(shown);
  if (!shown) return;
  const bool sideOne = own->chosenRole.get() == "player1";
  const Vector3 at = ballObject->transform().position();
  // How far the own avatar is past the ball, measured towards +x for player1 and towards -x for
  // the other. With the avatar at 2 and the ball at 1.5 this is 0.5 for player1 and -0.5 for
  // player2.
  const float ahead = sideOne ? own->transform().position().x - at.x : at.x - own->transform().position().x;
  arrow->transform().SetPosition({at.x, at.y, 0});
  arrow->transform().SetRotation(visuals::KickArrowDegrees(sideOne ? 1 : 2, ahead));
}

void MatchPresenter::RaiseDust(int side, const GameObject& avatarObject) {
  SpriteRenderer* puff = dust[side].get();
  if (puff == nullptr) return;
  const Vector3 at = avatarObject.transform().position();
  // The puff sits on the ground line, not at the avatar's position, which is higher than its feet.
  puff->transform().SetPosition({at.x, groundTop, 0});
  dustStart_[side] = Time::time();
}

// A shadow on the ground under its target, smaller the higher the target is; hidden without one.
void MatchPresenter::Follow(SpriteRenderer* shadow, GameObject* target, float restHeight,
                            float baseScale) {
  if (shadow == nullptr) return;
  shadow->SetEnabled(target != nullptr);
  if (target == nullptr) return;
  const Vector3 at = target->transform().position();
  // The shadow's own y is the ground, so whoever creates the shadow must place it there.
  const float groundY = shadow->transform().position().y;
  // At 2 units above rest with a base scale of 0.5, the scale is 0.5 * 0.75 = 0.375 and the alpha
  // 0.7; from 4 units up they stay at 0.25 and 0.4.
  const float height = std::clamp(at.y - groundY - restHeight, 0.0f, kShadowFadeHeight);
  const float scale = baseScale * (1 - 0.5f * height / kShadowFadeHeight);
  shadow->transform().SetPosition({at.x, groundY, 0});
  shadow->transform().localScale = {scale, scale, 1};
  shadow->color.a = 1 - 0.6f * height / kShadowFadeHeight;
}

void MatchPresenter::FadeDust() {
  for (int side = 0; side < 2; ++side) {
    SpriteRenderer* puff = dust[side].get();
    if (puff == nullptr) continue;
    const float age = dustStart_[side] < 0 ? dustSeconds : Time::time() - dustStart_[side];
    const float left = std::clamp(1 - age / dustSeconds, 0.0f, 1.0f);
    puff->SetEnabled(left > 0);
    puff->color.a = left;
    // Grows from 0.3 to 0.55 while the alpha falls to 0.
    const float grow = 0.3f + 0.25f * (1 - left);
    puff->transform().localScale = {grow, grow, 1};
  }
}

void MatchPresenter::PresentTexts() {
  if (!canvas) return;
  for (ScreenText* source : canvas->GetComponentsInChildren<ScreenText>(true)) {
    // A source without a Text widget on its object is passed over and stays undrawn.
    if (auto* text = source->gameObject().GetComponent<Text>()) text->text = source->text;
  }
}

void MatchPresenter::HideGoalPanelsInTime() {
  if (!canvas) return;
  GameObject* me = find::name(canvas.get(), "gool_me");
  GameObject* you = find::name(canvas.get(), "gool_you");
  const bool shown = (me && me->activeSelf()) || (you && you->activeSelf());
  if (GameObject* banner = find::name(canvas.get(), "banner_goal_text")) {
    // Switches the widget and not the object, so the banner's own active state is untouched.
    if (auto* text = banner->GetComponent<Text>()) text->SetEnabled(shown);
  }
  if (!shown) {
    // Clearing the time gives the next goal its full showing.
    goalPanelShownAt_ = -1;
    return;
  }
  // Counts from the first frame a panel is seen active: with 2.5 seconds, one seen at 10 is hidden
  // from 12.5 on.
  if (goalPanelShownAt_ < 0) goalPanelShownAt_ = Time::time();
  if (Time::time() - goalPanelShownAt_ < goalPanelSeconds) return;
  if (me) me->SetActive(false);
  if (you) you->SetActive(false);
}

}  // namespace zelvaro

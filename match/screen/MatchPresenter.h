#pragma once

#include "engine/Behaviour.h"
#include "engine/ObjectRef.h"
#include "engine/render/Color.h"
#include "match/templates/AvatarDef.h"
#include "match/templates/BallDef.h"
#include "match/templates/GoalDef.h"

namespace zelvaro {

class GameObject;
class SpriteRenderer;

// Keeps the phone's picture in step with the replicated match, after every update of the frame:
// dresses each avatar and the ball as they spawn, tints the shirts (the local player's own
// colour on his avatar, the opponent's on the other), shows each side's submitted card head,
// moves the shadows under the avatars and the ball, writes the match texts into the canvas's
// text widgets, and hides a goal panel and the banner a while after the goal showed them. Its
// effects: each head's expression (nervous with the ball behind it, laughing or crying after a
// goal, hit while frozen or struck by the ball in the air), stars where the ball strikes a head
// (with the header's sound), the net's wobble when a goal goes in or the ball strikes a goal's
// roof, the local player's kick arrow at the ball while it is in reach, and a puff of dust where
// an avatar lands.
class MatchPresenter : public Behaviour {
 public:
  AvatarDef avatar = DefaultAvatarDef();
  BallDef ball = DefaultBallDef();
  float groundTop = -2.7f;
  GoalDef goal = DefaultGoalDef();
  float halfLength = 9.9f;  // x of the side walls, where the goal roofs end
  Color shirtOwn = Color::White();
  Color shirtOpponent = Color::White();
  float goalPanelSeconds = 2.5f;
  ObjectRef<GameObject> canvas;  // the "Canvas" with the match texts and the goal panels
  ObjectRef<SpriteRenderer> shadowMe;
  ObjectRef<SpriteRenderer> shadowYou;
  ObjectRef<SpriteRenderer> shadowBall;
  ObjectRef<SpriteRenderer> leftNet;   // the goal nets, wobbled through their skew
  ObjectRef<SpriteRenderer> rightNet;
  ObjectRef<SpriteRenderer> kickArrow;
  ObjectRef<SpriteRenderer> dust[2];   // one landing puff per side
  ObjectRef<SpriteRenderer> stars[2];  // one head-hit star per side
  float netWobbleSeconds = 0.6f;
  float netWobbleAmplitude = 0.5f;     // world units at the net's top
  float netWobbleFrequency = 12;
  float expressionSeconds = 1.8f;      // laughing or crying after a goal
  float dustSeconds = 0.4f;
  float starSeconds = 0.35f;
  float headHitSeconds = 0.5f;         // the hit face after the ball strikes a head in the air

  void LateUpdate() override;

  // The default card head of a side with nothing submitted.
  static const char* DefaultHead(bool sideOne) { return sideOne ? "tolvar" : "nordel"; }

 private:
  void PresentAvatars();
  void PresentBall();
  void PresentTexts();
  void HideGoalPanelsInTime();
  void NoticeGoals();
  void WobbleNets();
  void StartWobble(SpriteRenderer* net, float direction);
  void NoticeNetTouch(GameObject* ballObject);
  void NoticeHeadHit(int side, const GameObject& avatarObject, GameObject* ballObject, bool airborne);
  void FadeStars();
  void PointKickArrow(GameObject* ballObject);
  void RaiseDust(int side, const GameObject& avatarObject);
  void FadeDust();
  static void Follow(SpriteRenderer* shadow, GameObject* target, float ground, float baseScale);

  float goalPanelShownAt_ = -1;
  int goals_[2] = {-1, -1};
  float laughUntil_[2] = {-1, -1};
  float cryUntil_[2] = {-1, -1};
  float wobbleStart_ = -1;
  float wobbleDirection_ = 1;
  SpriteRenderer* wobbling_ = nullptr;
  bool airborne_[2] = {false, false};
  float dustStart_[2] = {-1, -1};
  bool headTouched_[2] = {false, false};
  float struckUntil_[2] = {-1, -1};
  float starStart_[2] = {-1, -1};
  int netTouched_ = 0;  // the goal whose roof the ball touches: -1, +1 or 0
};

}  // namespace zelvaro

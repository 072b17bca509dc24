#pragma once

#include "engine/Behaviour.h"
#include "engine/ObjectRef.h"
#include "engine/render/Color.h"
#include "match/templates/AvatarDef.h"
#include "match/templates/BallDef.h"

namespace zelvaro {

class GameObject;
class SpriteRenderer;

// Keeps the phone's picture in step with the replicated match, after every update of the frame:
// dresses each avatar and the ball as they spawn, tints the shirts (the local player's own
// colour on his avatar, the opponent's on the other), shows each side's submitted card head,
// moves the shadows under the avatars and the ball, writes the match texts into the canvas's
// text widgets, and hides a goal panel and the banner a while after the goal showed them.
class MatchPresenter : public Behaviour {
 public:
  AvatarDef avatar = DefaultAvatarDef();
  BallDef ball = DefaultBallDef();
  float groundTop = -2.7f;
  Color shirtOwn = Color::White();
  Color shirtOpponent = Color::White();
  float goalPanelSeconds = 2.5f;
  ObjectRef<GameObject> canvas;  // the "Canvas" with the match texts and the goal panels
  ObjectRef<SpriteRenderer> shadowMe;
  ObjectRef<SpriteRenderer> shadowYou;
  ObjectRef<SpriteRenderer> shadowBall;

  void LateUpdate() override;

  // The default card head of a side with nothing submitted.
  static const char* DefaultHead(bool sideOne) { return sideOne ? "tolvar" : "nordel"; }

 private:
  void PresentAvatars();
  void PresentBall();
  void PresentTexts();
  void HideGoalPanelsInTime();
  static void Follow(SpriteRenderer* shadow, GameObject* target, float ground, float baseScale);

  float goalPanelShownAt_ = -1;
};

}  // namespace zelvaro

#pragma once

#include <deque>

#include "common/base/Vector.h"
#include "engine/Behaviour.h"
#include "engine/ObjectRef.h"

namespace zelvaro {

class PlayerMovement;

// Moves the phone's own avatar on the frame its controls are pressed instead of a round trip
// later: the owner's phone runs the avatar's movement by the rules the server runs (the run
// velocity of the move input, the back wall, a jump's take-off speed from the ground, gravity)
// and shows the result at once. The server stays the authority. Each of its snapshots of the
// avatar is compared with where this prediction had the avatar when the server took it: the
// move input it acted on left here half a round trip plus inputLag earlier. The difference is
// worked into the avatar evenly over kBlendSeconds (and into the remembered path, so it is not
// corrected twice); a difference beyond kSnapDistance (a kick-off reset) is taken at once.
// Added by PlayerMovement on the owner's phone only; the avatar's NetworkTransform hands its
// snapshots here instead of interpolating them.
class OwnAvatarPrediction : public Behaviour {
 public:
  // Seconds within which a correction is worked in completely.
  static constexpr double kBlendSeconds = 0.1;
  // Units off the server's position beyond which the avatar is put there at once.
  static constexpr float kSnapDistance = 1.5f;
  // Units of difference left alone: the snapshots' rounding, not a wrong prediction.
  static constexpr float kDeadZone = 0.03f;
  // Seconds the remembered path reaches back.
  static constexpr double kHistorySeconds = 2;

  // Seconds a move input takes to act on the server besides half the round trip: the frame it
  // waits to be sent and the server's frame before its physics step.
  double inputLag = 2.0 / 60;

  // Starts predicting `player`'s avatar (this object's).
  void Attach(PlayerMovement& player);
  // The jump control was pressed this frame.
  void PressJump() { jumpPressed_ = true; }
  // A server snapshot of the avatar: taken at server_time, where the server had it.
  void OnServerSnapshot(double server_time, Vector2 position, Vector2 velocity);

  // The correction still being worked in, units.
  Vector2 pendingCorrection() const { return pending_; }

  void LateUpdate() override;

 private:
  struct Predicted {
    double time = 0;  // network time of the frame
    Vector2 position;
    Vector2 velocity;
  };

  Predicted At(double time) const;
  void Step(float seconds);
  void WorkInCorrection(float seconds);
  void Show();

  ObjectRef<PlayerMovement> player_;
  bool started_ = false;
  Vector2 position_;
  Vector2 velocity_;
  bool jumpPressed_ = false;
  bool knowsGround_ = false;
  float groundY_ = 0;  // the lowest y the server had the avatar standing at
  Vector2 pending_;
  double pendingLeft_ = 0;
  std::deque<Predicted> history_;
};

}  // namespace zelvaro

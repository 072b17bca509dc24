#pragma once

#include "engine/Behaviour.h"
#include "engine/ObjectRef.h"

namespace zelvaro {

class Canvas;
class Camera;
class Image;

// The head-squeeze countdown on the canvas's "tach2head_set" object, which the ball shows while
// both heads hold it and hides when the squeeze ends: each time it is shown its radial fill
// starts full and runs down to empty over `duration` seconds of game time; it stands above the
// ball wherever the camera draws it (mirrored on side 2 alike).
class tach2head_set : public Behaviour {
 public:
  float duration = 10;          // seconds
  float heightAboveBall = 0.8f; // world units from the ball's centre to the countdown's centre
  ObjectRef<Image> targetImage; // the radial fill; without one it warns when shown
  ObjectRef<Camera> camera;     // the match camera; the countdown stays put without one
  ObjectRef<Canvas> canvas;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

  float fill() const;

 private:
  bool running_ = false;
  float elapsed_ = 0;
};

}  // namespace zelvaro

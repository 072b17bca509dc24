#pragma once

// Fits a scene's camera to the screen shape the scene is composed for (37:18): on a wider screen
// the picture is centred with bars left and right, on a taller one with bars above and below.
// The bars come from one background camera per fitting class, "LetterboxBackgroundCamera" in
// the persistent scene: it draws no layers, clears the whole screen in barsColor and sits at
// depth -1000; the fitted camera clears depth only and draws the centred rectangle over it.
//
// Life of a fitting component: on Awake it takes its object's camera, makes or finds its class's
// background camera, sets the camera to clear depth only and gives it the class's depth, and
// fits. It fits again when enabled, in every Update where the screen size changed since the last
// fit, and three times (at once and in each of the next two frames) after the app regains focus
// or returns from a pause, because the screen size may settle only after the app is back.
// The four classes (camresoulotion.h) differ only in their camera's depth.

#include "engine/Behaviour.h"
#include "engine/ObjectRef.h"
#include "engine/Routine.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/RectF.h"

namespace zelvaro {

// The viewport (screen fractions) that shows a target_aspect picture whole and centred on a
// width x height screen.
RectF AspectFitViewport(int width, int height, float target_aspect);

class CameraAspectFit : public Behaviour {
 public:
  float targetAspect = 2.0555556f;  // width / height the scene is composed for (37/18)
  Color barsColor = Color::Black();
  ObjectRef<Camera> cam;            // the fitted camera; default: the camera on this object
  ObjectRef<Camera> bgCam;          // the background camera
  int lastW = 0;                    // screen pixels at the last fit
  int lastH = 0;

  // This class's background camera in this App (null until an instance made it, or once it
  // was destroyed).
  Camera* sharedBgCam() const;
  // Gives this class's background camera barsColor, making it first when there is none.
  Camera* EnsureBackgroundCamera();
  // Sets cam's viewport for the current screen, and the background camera's full screen.
  void ApplyViewport();

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationPause(bool paused) override;

 protected:
  // The depth this class gives its camera.
  virtual float CameraDepth() const = 0;
  // Whether Update sets the camera's depth back when something changed it.
  virtual bool keepsDepth() const { return true; }

 private:
  Routine FitAfterReturn();
};

}  // namespace zelvaro

/*
 * Holds a camera's viewport at a fixed aspect ratio while a second camera paints the bars around
 * it. The lifecycle methods lead to ApplyViewport, which computes the rectangle from the Screen
 * service and stores the size it used, so that Update can tell when the screen has changed.
 * Background cameras are kept in an App service under the component's dynamic type, so instances
 * of one class share one.
 */
#include "presentation/CameraAspectFit.h"

#include <map>
#include <typeindex>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/render/Screen.h"
#include "presentation/camresoulotion.h"

namespace zelvaro {

namespace {

constexpr float kBackgroundDepth = -1000;

// One background camera per fitting class, per App (an App is one phone's process).
struct LetterboxCameras {
  std::map<std::type_index, ObjectRef<Camera>> byClass;
};

}  // namespace

RectF AspectFitViewport(int width, int height, float target_aspect) {
  // A screen size not known yet gives the full screen, and the divisions below never meet a zero.
  if (width <= 0 || height <= 0 || target_aspect <= 0) return {0, 0, 1, 1};
  // Screen aspect over target aspect. At 37:18, 1920 x 1080 gives about 0.865: full width, height
  // 0.865, offset 0.068. 2400 x 1080 gives about 1.081: width 0.925, offset 0.0375.
  const double ratio = static_cast<double>(width) / height / target_aspect;
  if (ratio < 1) {
    const auto r = static_cast<float>(ratio);
    return {0, (1 - r) / 2, 1, r};
  }
  const auto inverse = static_cast<float>(1 / ratio);
  return {(1 - inverse) / 2, 0, inverse, 1};
}

// One above the background camera, to draw after it: -999 at the default depth, also while bgCam
// is null.
float camresoulotion::CameraDepth() const {
  return (bgCam ? bgCam->depth : kBackgroundDepth) + 1;
}

Camera* CameraAspectFit::sharedBgCam() const {
  auto& cameras = app().Service<LetterboxCameras>().byClass;
  auto found = cameras.find(std::type_index(typeid(*this)));
  return found == cameras.end() ? nullptr : found->second.get();
}

Camera* CameraAspectFit::EnsureBackgroundCamera() {
  if (Camera* shared = sharedBgCam()) {
    // The camera is shared, so the latest caller's barsColor wins.
    shared->backgroundColor = barsColor;
    return shared;
  }
  GameObject* object = GameObject::Create("LetterboxBackgroundCamera", app().scenes().persistent());
  Camera* camera = object->AddComponent<Camera>();
  camera->cullingMask = 0;
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = barsColor;
  camera->depth = kBackgroundDepth;
  camera->rect = {0, 0, 1, 1};
  app().Service<LetterboxCameras>().byClass[std::type_index(typeid(*this))] = camera;
  return camera;
}

void CameraAspectFit::ApplyViewport() {
  if (!cam) cam = GetComponent<Camera>();
  const Screen& screen = app().Service<Screen>();
  if (cam) cam->rect = AspectFitViewport(screen.width, screen.height, targetAspect);
  lastW = screen.width;
  lastH = screen.height;
  if (bgCam) {
    bgCam->rect = {0, 0, 1, 1};
    bgCam->backgroundColor = barsColor;
  }
}

void CameraAspectFit::Awake() {
  cam = GetComponent<Camera>();
  // Set before CameraDepth is asked, since camresoulotion derives its depth from bgCam.
  bgCam = EnsureBackgroundCamera();
  if (cam) {
    cam->clearFlags = CameraClearFlags::DepthOnly;
    cam->depth = CameraDepth();
  }
  ApplyViewport();
}

void CameraAspectFit::OnEnable() { ApplyViewport(); }

void CameraAspectFit::Update() {
  const Screen& screen = app().Service<Screen>();
  if (screen.width != lastW || screen.height != lastH) ApplyViewport();
  if (keepsDepth() && cam && cam->depth != CameraDepth()) cam->depth = CameraDepth();
}

void CameraAspectFit::OnApplicationFocus(bool focused) {
  if (focused) StartCoroutine(FitAfterReturn());
}

void CameraAspectFit::OnApplicationPause(bool paused) {
  if (!paused) StartCoroutine(FitAfterReturn());
}

Routine CameraAspectFit::FitAfterReturn() {
  ApplyViewport();
  co_await NextFrame();
  ApplyViewport();
  co_await NextFrame();
  ApplyViewport();
}

}  // namespace zelvaro

/*
 * Tests the components that fit a picture of fixed shape into a screen of another shape, leaving
 * bars that a separate background camera clears. The tests put a Screen into the app by hand and
 * step it frame by frame, then read the viewport, depth and colours from the cameras. Each fitting
 * class has one background camera of its own, which survives scene loads and is shared by the
 * components of that class. To see whether a frame fits again, a test spoils a value first and
 * looks whether it is put back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "presentation/camresoulotion.h"

namespace zelvaro {
namespace {

// The expected numbers are rounded to four decimals, so the tolerances have to be wider than that
// rounding: 0.8649 stands for 0.86486.
void ExpectRect(const RectF& actual, const RectF& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
  EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

// Searches afresh on each call, and the order of the result is not relied on by the tests.
std::vector<GameObject*> BackgroundCameras() {
  std::vector<GameObject*> found;
  for (Camera* camera : FindObjectsOfType<Camera>()) {
    if (camera->gameObject().name == "LetterboxBackgroundCamera") found.push_back(&camera->gameObject());
  }
  return found;
}

// The camera is added before the fitting component, which works on the camera of its own object
// and exposes it as cam.
template <typename Fit>
Fit* FittedCamera(const std::string& name) {
  GameObject* object = GameObject::Create(name);
  object->AddComponent<Camera>();
  return object->AddComponent<Fit>();
}

TEST(CameraAspectFit, the_viewport_shows_the_composed_shape_whole_and_centred) {
  struct Case {
    int width, height;
    RectF viewport;
  };
  // The target shape is 37:18, about 2.0556. At 2400x1080 the screen is 2.2222, so the picture
  // takes 2.0556 / 2.2222 = 0.925 of the width and half of the remaining 0.075 lies on each side.
  // At 1920x1080 the screen is narrower, 1.7778, so the height shrinks to 0.8649 instead.
  const std::vector<Case> cases = {
      {2220, 1080, {0, 0, 1, 1}},                          // 37:18 itself: no bars
      {1920, 1080, {0, 0.0676f, 1, 0.8649f}},              // 16:9: bars above and below
      {2400, 1080, {0.0375f, 0, 0.925f, 1}},               // wider: bars left and right
      {1080, 2220, {0, 0.3816f, 1, 0.2367f}},              // a phone held upright
  };
  App app;
  App::Scope scope(app);
  // One component goes through all the screen sizes, so each row also tests the refit after a
  // change.
  auto* fit = FittedCamera<camresoulotion>("Main Camera");
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
    // Checks the calculation by itself first, so a failure shows whether the numbers or the frame
    // update are wrong.
    ExpectRect(AspectFitViewport(c.width, c.height, fit->targetAspect), c.viewport, what);
    app.Service<Screen>() = Screen{c.width, c.height, 1};
    app.Step(1.0f / 60);  // the size changed: refit in this frame's Update
    ExpectRect(fit->cam->rect, c.viewport, what + " after a frame");
    EXPECT_EQ(fit->lastW, c.width);
    EXPECT_EQ(fit->lastH, c.height);
  }
}

// The background camera's depth of -1000 lies below all four picture cameras, the lowest of which
// has -999. It clears the whole screen to the bar colour and, with a culling mask of 0, draws no
// objects. The picture cameras clear depth only, which leaves that colour standing in the bars.
TEST(CameraAspectFit, each_class_gives_its_depth_and_a_background_camera_that_clears_the_bars) {
  App app;
  App::Scope scope(app);
  app.Service<Screen>() = Screen{1920, 1080, 1};
  auto* first = FittedCamera<camresoulotion>("first");
  auto* second = FittedCamera<camresoulotion2>("second");
  auto* third = FittedCamera<camresoulotion3>("third");
  auto* fourth = FittedCamera<camresoulotion4>("fourth");
  EXPECT_EQ(first->cam->depth, -999);
  EXPECT_EQ(second->cam->depth, 2);
  EXPECT_EQ(third->cam->depth, -1);
  EXPECT_EQ(fourth->cam->depth, 0);
  for (CameraAspectFit* fit : std::vector<CameraAspectFit*>{first, second, third, fourth}) {
    EXPECT_EQ(fit->cam->clearFlags, CameraClearFlags::DepthOnly);
    Camera* background = fit->bgCam.get();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->cullingMask, 0u);
    EXPECT_EQ(background->depth, -1000);
    EXPECT_EQ(background->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(background->backgroundColor, Color::Black());
    EXPECT_EQ(background->rect, (RectF{0, 0, 1, 1}));
    // The background camera must live in the persistent scene, or the next scene load would
    // destroy it while other components still share it.
    EXPECT_TRUE(app.scenes().IsPersistent(background->gameObject().scene()));
  }
  EXPECT_EQ(BackgroundCameras().size(), 4u);  // one per class
  // 2 to 4 keep their depth; the first keeps what it was given once.
  first->cam->depth = 50;
  second->cam->depth = 50;
  fourth->cam->depth = 50;
  app.Step(1.0f / 60);
  EXPECT_EQ(first->cam->depth, 50);
  EXPECT_EQ(second->cam->depth, 2);
  EXPECT_EQ(fourth->cam->depth, 0);
  // All four background cameras have depth -1000, and the tie goes to the one created first.
  EXPECT_EQ(Camera::AllCameras(app).front(), first->bgCam.get());
}

void BuildFittedScene(Scene& scene) {
  GameObject* object = GameObject::Create("Main Camera", scene);
  object->AddComponent<Camera>();
  object->AddComponent<camresoulotion>();
}

void BuildSceneWithSecondKind(Scene& scene) {
  BuildFittedScene(scene);
  GameObject* object = GameObject::Create("Overlay Camera", scene);
  object->AddComponent<Camera>();
  // The colour is set after AddComponent has returned, so the background camera has to pick it up
  // later than its creation.
  object->AddComponent<camresoulotion2>()->barsColor = Color{0.1f, 0.2f, 0.3f, 1};
}

TEST(CameraAspectFit, scenes_share_one_background_camera_per_class_across_loads) {
  SceneManager::Register("fit_scene_a", BuildFittedScene);
  SceneManager::Register("fit_scene_b", BuildSceneWithSecondKind);
  App app;
  App::Scope scope(app);
  SceneManager::LoadScene("fit_scene_a");
  app.Step(1.0f / 60);
  ASSERT_EQ(BackgroundCameras().size(), 1u);
  // Kept across the next load on purpose: the pointer stays usable only because the shared camera
  // is not destroyed with its scene.
  GameObject* shared = BackgroundCameras().front();
  SceneManager::LoadScene("fit_scene_b");
  app.StepFrames(2, 1.0f / 60);
  ASSERT_NE(GameObject::Find("Overlay Camera"), nullptr);
  const std::vector<GameObject*> after = BackgroundCameras();
  ASSERT_EQ(after.size(), 2u);  // the first class's, kept, and the second class's own
  // The search promises no order, so the kept camera may be either of the two.
  EXPECT_TRUE(after[0] == shared || after[1] == shared);
  auto* overlay = GameObject::Find("Overlay Camera")->GetComponent<camresoulotion2>();
  EXPECT_NE(overlay->bgCam.get(), &*shared->GetComponent<Camera>());
  EXPECT_EQ(overlay->bgCam->backgroundColor, (Color{0.1f, 0.2f, 0.3f, 1}));
}

TEST(CameraAspectFit, regaining_focus_or_returning_from_a_pause_fits_now_and_on_the_next_two_frames) {
  App app;
  App::Scope scope(app);
  app.Service<Screen>() = Screen{1920, 1080, 1};
  auto* fit = FittedCamera<camresoulotion4>("Main Camera");
  app.Step(1.0f / 60);
  const RectF fitted = fit->cam->rect;
  const RectF disturbed{0.3f, 0.3f, 0.1f, 0.1f};
  // The same steps run once for focus and once for pause, as both ways back must behave alike.
  for (bool use_pause : {false, true}) {
    if (use_pause) {
      app.SimulatePause(true);
    } else {
      app.SimulateFocus(false);
    }
    // Spoiled only after focus is lost or the pause has begun, so that only the return can restore
    // it.
    fit->cam->rect = disturbed;
    use_pause ? app.SimulatePause(false) : app.SimulateFocus(true);
    EXPECT_EQ(fit->cam->rect, fitted) << "at once";
    for (int frame = 1; frame <= 2; ++frame) {
      fit->cam->rect = disturbed;
      app.Step(1.0f / 60);
      EXPECT_EQ(fit->cam->rect, fitted) << "frame " << frame;
    }
    // The screen size has not changed and the two extra frames are used up, so an ordinary frame
    // leaves the spoiled rectangle alone. This keeps the refit from running on every frame.
    fit->cam->rect = disturbed;
    app.Step(1.0f / 60);
    EXPECT_EQ(fit->cam->rect, disturbed) << "a third frame does not fit again";
  }
}

}  // namespace
}  // namespace zelvaro

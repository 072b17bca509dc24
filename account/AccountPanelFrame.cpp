/*
 * Builds the shared panel frame and the timed notices, and drives both with small per-frame
 * behaviours. BuildPanelFrame hangs an OpeningMotion on the cover and points it at the box, so
 * activating the cover restarts the motion. The close button only deactivates the cover, so one
 * frame can be shown again and again. NoticeTimer counts in the same way from its last activation.
 */
#include "account/AccountPanelFrame.h"

#include "engine/Easing.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/WidgetKit.h"
#include "presentation/ScreenKit.h"

namespace zelvaro {
namespace {

constexpr float kOpenSeconds = 0.25f;
constexpr float kOpenFromScale = 0.9f;

// Plays the opening motion of its object each time the object is shown.
class OpeningMotion : public Behaviour {
 public:
  void OnEnable() override {
    elapsed_ = 0;
    Apply(0);
  }
  void Update() override {
    if (elapsed_ >= kOpenSeconds) return;
    elapsed_ += Time::unscaledDeltaTime();
    Apply(std::min(elapsed_ / kOpenSeconds, 1.0f));
  }

 private:
  // Halfway through, at t 0.5, OutQuad gives 0.75, so the scale is 0.9 + 0.1 * 0.75 = 0.975 and
  // the alpha 0.75. The null checks let this run before BuildPanelFrame has set the two pointers.
  void Apply(float t) {
    const float eased = Evaluate(Ease::OutQuad, t);
    const float scale = kOpenFromScale + (1 - kOpenFromScale) * eased;
    if (box != nullptr) box->transform().localScale = {scale, scale, 1};
    if (group != nullptr) group->alpha = eased;
  }

 public:
  GameObject* box = nullptr;
  CanvasGroup* group = nullptr;

 private:
  // Starts at the full time, so Update does nothing until OnEnable sets it back to 0.
  float elapsed_ = kOpenSeconds;
};

}  // namespace

void NoticeTimer::Update() {
  shownFor_ += Time::deltaTime();
  if (shownFor_ >= seconds) gameObject().SetActive(false);
}

PanelFrame BuildPanelFrame(const ScreenKit& kit, GameObject& parent, const std::string& name,
                           const std::string& title, Vector2 size, std::function<void()> onClose) {
  const ScreenLook& look = kit.look();
  PanelFrame frame;
  frame.cover = ui::CreateStretched(name, parent);
  Color shade = look.panelEdge;
  shade.a = 0.7f;
  ui::AddImage(*frame.cover, shade);  // takes the presses meant for what lies behind
  frame.box = kit.Panel(*frame.cover, name + "_box", kMiddle, {0, -20}, size, true);
  auto* group = frame.box->AddComponent<CanvasGroup>();
  auto* motion = frame.cover->AddComponent<OpeningMotion>();
  motion->box = frame.box;
  motion->group = group;
  kit.Caption(*frame.box, name + "_title", title, look.title, look.panelText, kTopRight, {-60, -30},
              {size.x - 400, 90}, TextAnchor::MiddleRight);
  GameObject* cover = frame.cover;
  kit.AddButton(*frame.box, name + "_close", "بستن", ButtonKind::Secondary, {0, 1}, {40, -30},
                {200, 96})
      ->onClick.Subscribe([cover, onClose = std::move(onClose)] {
        // Hidden first, so an onClose that shows this cover again is not undone.
        cover->SetActive(false);
        if (onClose) onClose();
      });
  frame.cover->SetActive(false);
  return frame;
}

GameObject* TimedNotice(const ScreenKit& kit, GameObject& parent, const std::string& name,
                        const std::string& text, Vector2 anchor, Vector2 position, Vector2 size,
                        bool danger, float seconds) {
  GameObject* notice = kit.Notice(parent, name, text, anchor, position, size, danger);
  notice->AddComponent<NoticeTimer>()->seconds = seconds;
  return notice;
}

}  // namespace zelvaro

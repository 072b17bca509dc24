#include "shell/StartPanel.h"

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/WidgetKit.h"
#include "presentation/ScreenKit.h"
#include "shell/BootPanel.h"
#include "shell/manager_load.h"

namespace zelvaro {

namespace {
// Long enough to read the name, short enough not to hold anyone up.
constexpr float kStartWait = 1.5f;
}  // namespace

void BuildStartPanel(GameObject& canvas, const ScreenKit& kit, manager_load& start) {
  const ScreenLook& look = kit.look();
  kit.Backdrop(canvas);
  BuildGameName(canvas, kit);
  TextStyle hint = look.button;
  hint.outlineWidth = 4;
  hint.outlineColor = look.panelEdge;
  kit.Caption(canvas, "startHint", "برای شروع لمس کنید", hint, look.notice, kBottom, {0, 150},
              {1000, 80});
  start.autoLoadDelay = kStartWait;
  // An invisible cover over the whole canvas takes the press.
  GameObject* cover = ui::CreateStretched("tap_to_start", canvas);
  ui::AddImage(*cover, Color{0, 0, 0, 0});
  cover->AddComponent<Button>()->onClick.Subscribe([&start] { start.load_scene(); });
}

}  // namespace zelvaro

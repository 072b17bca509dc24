/*
 * Builds the two connectivity notices and hands them to the checker's panel fields. Both strips
 * share one position and size.
 */
#include "matchmaking/ConnectivityPanel.h"

#include "matchmaking/WeakConnectionChecker.h"
#include "presentation/ScreenKit.h"

namespace zelvaro {

namespace {
constexpr Vector2 kTopLeft{0, 1};
constexpr Vector2 kStripSize{580, 90};
}  // namespace

void BuildConnectivityPanels(GameObject& canvas, const ScreenKit& kit,
                             WeakConnectionChecker& checker, float top) {
  // Offsets run from the top left corner with y upwards, so a `top` of 30 becomes y = -30.
  const Vector2 position{30, -top};
  checker.WeakConnectionPanel = kit.Notice(
      canvas, "WeakConnectionPanel", "اتصال اینترنت ضعیف است...", kTopLeft, position, kStripSize);
  checker.DisconnectedPanel = kit.Notice(
      canvas, "DisconnectedPanel",
      "اتصال اینترنت برقرار نیست؛ دوباره تلاش می‌کنیم...",
      kTopLeft, position, kStripSize, true);
}

}  // namespace zelvaro

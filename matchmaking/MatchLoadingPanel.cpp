/*
 * Lays out the match-loading screen and gives the loading component its bar, tip caption and tip
 * texts. The waiting caption, hint and bar are children of the panel, while the tip hangs on the
 * canvas itself, outside the panel.
 */
#include "matchmaking/MatchLoadingPanel.h"

#include "engine/GameObject.h"
#include "matchmaking/manager_load_game2.h"
#include "presentation/ScreenKit.h"

namespace zelvaro {

namespace {
constexpr Vector2 kPanelSize{1500, 330};
}

void BuildMatchLoadingPanel(GameObject& canvas, const ScreenKit& kit, manager_load_game2& loading) {
  const ScreenLook& look = kit.look();
  kit.Backdrop(canvas);
  GameObject* panel = kit.Panel(canvas, "waitingPanel", kMiddle, {0, 60}, kPanelSize, true);
  // The texts and the bar are 1500 - 140 = 1360 wide, which leaves 140 of the panel's width as
  // margin.
  kit.Caption(*panel, "waitingText", "حریف پیدا شد؛ در انتظار ورود هر دو بازیکن به زمین...",
              look.title, look.panelText, kTop, {0, -50}, {kPanelSize.x - 140, 96});
  kit.Caption(*panel, "waitingHint", "چند ثانیه تا شروع بازی", look.body, look.notice, kTop,
              {0, -156}, {kPanelSize.x - 140, 60});
  loading.sliderr = kit.Bar(*panel, "sliderr", kBottom, {0, 50}, {kPanelSize.x - 140, 48});
  // A copy, so the shadow set here does not change the shared look.
  TextStyle tip = look.small;
  tip.shadowOffset = {2, -2};
  loading.news_text =
      kit.Caption(canvas, "news_text", "", tip, look.panelText, kBottom, {0, 30}, {1900, 56});
  loading.news = {"با سر ضربه بزنید تا توپ بالاتر برود.", "پرش را درست پیش از رسیدن توپ بزنید."};
}

}  // namespace zelvaro

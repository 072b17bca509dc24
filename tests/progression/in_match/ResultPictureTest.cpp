// The result panel as a phone draws it at the end of a live match (a server, the opponent's
// phone and the phone on screen, in a window: SDL's offscreen driver when there is no display) with
// the game's art, after a win, a loss and a draw. The frames are written beside the build
// (result-win.png, result-loss.png, result-draw.png) for looking at them.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screenshot.h"
#include "matchmaking/MatchResultScreen.h"
#include "matchmaking/ResultPanel.h"
#include "matchmaking/manager_finish_online2.h"
#include "tests/match/MatchWorld.h"
#include "tests/match/PhoneWindow.h"

namespace zelvaro::testing {
namespace {

constexpr int kWidth = 1110;
constexpr int kHeight = 540;

enum class Goal { Mine, Theirs, None };

struct Ending {
  Goal goal;
  const char* file;
  bool ResultPanelView::*banner;
};

class ResultPicture : public ::testing::TestWithParam<Ending> {
 protected:
  void SetUp() override {
    UseOffscreenVideoWithoutDisplay();
    world_.StartServer();
    world_.StartPhone("ربات", "player2");  // stands still: only the placed goal counts
    phone_ = &world_.StartPhone("سارا", "player1");
    phone_->In([&] {
      App& app = *phone_->app;
      Result<SceneRenderer*> drawn = DrawInProcessWindow(app, kWidth, kHeight);
      ASSERT_TRUE(drawn.ok()) << drawn.error().message;
      renderer_ = drawn.value();
      screen_ = GameObject::Create("PhoneMatchScreen")->AddComponent<PhoneMatchScreen>();
    });
  }

  static MatchSceneSettings Settings() {
    MatchSceneSettings settings = MatchWorld::ShortMatch();
    settings.matchSeconds = 5;
    return settings;
  }

  PixelImage Frame() {
    std::optional<Result<PixelImage>> pixels;
    phone_->In([&] {
      renderer_->CaptureNextFrame(
          [&](Result<PixelImage> frame) { pixels.emplace(std::move(frame)); });
    });
    phone_->app->Step(0);
    EXPECT_TRUE(pixels && pixels->ok());
    return pixels && pixels->ok() ? pixels->value() : PixelImage();
  }

  // Sum of colour differences over the panel's middle band (where the score and names sit).
  static long PanelDifference(const PixelImage& a, const PixelImage& b) {
    long total = 0;
    for (int row = kHeight / 4; row < kHeight * 3 / 4; row += 3) {
      for (int x = kWidth / 4; x < kWidth * 3 / 4; x += 3) {
        for (int c = 0; c < 3; ++c) total += std::abs(a.pixel(x, row)[c] - b.pixel(x, row)[c]);
      }
    }
    return total;
  }

  MatchWorld world_{Settings()};
  MatchNode* phone_ = nullptr;
  SceneRenderer* renderer_ = nullptr;
  PhoneMatchScreen* screen_ = nullptr;
};

TEST_P(ResultPicture, the_panel_covers_the_pitch_at_the_final_whistle) {
  const Ending ending = GetParam();
  ASSERT_TRUE(
      world_.RunUntil([&] { return phone_->State() && phone_->State()->pregame_done; }, 10));
  world_.Run(1);
  if (ending.goal != Goal::None) {
    // Player 1 (this phone) scores in the net at -x; the bot's goal is the other one.
    const float x = ending.goal == Goal::Mine ? -9.5f : 9.5f;
    world_.server().In([&] {
      world_.server().Ball()->gameObject().GetComponent<Rigidbody2D>()->SetPosition({x, -1.5f});
    });
  }
  const PixelImage before = Frame();
  manager_finish_online2& finish = *screen_->screen.finish;
  ASSERT_TRUE(world_.RunUntil([&] { return finish.finish.active; }, 12));
  world_.Run(0.5);  // the panel's opening
  EXPECT_TRUE(finish.finish.*ending.banner);
  const PixelImage shown = Frame();
  ASSERT_FALSE(shown.empty());
  ASSERT_TRUE(WritePng(shown, std::string(ZELVARO_BINARY_DIR) + "/" + ending.file).ok());
  EXPECT_GT(PanelDifference(before, shown), 1000000) << "the panel is drawn over the pitch";
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ResultPicture,
    ::testing::Values(Ending{Goal::Mine, "result-win.png", &ResultPanelView::victory},
                      Ending{Goal::Theirs, "result-loss.png", &ResultPanelView::loss},
                      Ending{Goal::None, "result-draw.png", &ResultPanelView::mosavi}),
    [](const ::testing::TestParamInfo<Ending>& param) {
      return std::string(param.param.goal == Goal::Mine     ? "win"
                         : param.param.goal == Goal::Theirs ? "loss"
                                                            : "draw");
    });

}  // namespace
}  // namespace zelvaro::testing

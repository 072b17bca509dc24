// The match as a phone draws it, in a window (SDL's offscreen video driver when there is no
// display) with the game's art: a server, the built-in bot as the opponent's phone and the phone
// on screen, in the middle of a short match. Each of the avatars, the ball and the score is drawn where the camera (or the
// canvas) says: hiding just that picture changes the frame at that spot and nowhere far from it.

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/PressByName.h"
#include "engine/ui/Text.h"
#include "match/BotDriver.h"
#include "match/screen/MatchView.h"
#include "tests/match/MatchWorld.h"
#include "tests/match/PhoneWindow.h"

namespace zelvaro {
namespace {

using testing::MatchNode;
using testing::MatchWorld;

constexpr int kWidth = 1110;
constexpr int kHeight = 540;

// How much two frames differ at a screen point (lower-left origin), summed over a small square.
int Difference(const PixelImage& a, const PixelImage& b, Vector2 at, int half = 4) {
  int total = 0;
  for (int dy = -half; dy <= half; ++dy) {
    for (int dx = -half; dx <= half; ++dx) {
      int x = static_cast<int>(at.x) + dx;
      int row = kHeight - 1 - (static_cast<int>(at.y) + dy);
      if (x < 0 || row < 0 || x >= a.width || row >= a.height) continue;
      for (int c = 0; c < 3; ++c) total += std::abs(a.pixel(x, row)[c] - b.pixel(x, row)[c]);
    }
  }
  return total;
}

class MatchPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::UseOffscreenVideoWithoutDisplay();
    world.StartServer();
    MatchNode& bot = world.StartPhone("bot", "player2");
    bot.In([] { GameObject::Find("NetworkManager")->AddComponent<BotDriver>(); });
    phone = &world.StartPhone("sara", "player1");
    phone->In([&] {
      App& app = *phone->app;
      Result<SceneRenderer*> drawn = testing::DrawInProcessWindow(app, kWidth, kHeight);
      ASSERT_TRUE(drawn.ok()) << drawn.error().message;
      renderer = drawn.value();
      BuildMatchView(app.scenes().active(), world.settings());
    });
  }

  // The phone's next frame, the world standing still.
  PixelImage Frame() {
    std::optional<Result<PixelImage>> pixels;
    phone->In([&] {
      renderer->CaptureNextFrame([&](Result<PixelImage> frame) { pixels.emplace(std::move(frame)); });
    });
    phone->app->Step(0);
    EXPECT_TRUE(pixels && pixels->ok());
    return pixels && pixels->ok() ? pixels->value() : PixelImage();
  }

  void ShowArt(GameObject* object, bool shown) {
    phone->In([&] { object->FindChild("Art")->SetActive(shown); });
  }

  Vector2 OnScreen(Vector3 world_point) {
    return phone->In([&] { return Camera::main()->WorldToScreenPoint(world_point).xy(); });
  }

  MatchWorld world;
  MatchNode* phone = nullptr;
  SceneRenderer* renderer = nullptr;
};

TEST_F(MatchPicture, the_avatars_the_ball_and_the_score_are_drawn_where_the_camera_says) {
  ASSERT_TRUE(world.RunUntil([&] { return phone->State() && phone->State()->pregame_done; }, 10));
  world.Run(3);
  PixelImage whole = Frame();
  ASSERT_FALSE(whole.empty());
  ASSERT_TRUE(WritePng(whole, std::string(ZELVARO_BINARY_DIR) + "/match-picture.png").ok());

  struct Drawn {
    const char* tag;
    Vector3 offset;  // from the object's position to the middle of its picture
  };
  for (Drawn drawn : {Drawn{"player1", {0, 0.2f, 0}}, Drawn{"player2", {0, 0.2f, 0}},
                      Drawn{"Ball", {0, 0, 0}}}) {
    SCOPED_TRACE(drawn.tag);
    GameObject* object = phone->Tagged(drawn.tag);
    ASSERT_NE(object, nullptr);
    const Vector3 at = object->transform().position() + drawn.offset;
    ShowArt(object, false);
    PixelImage without = Frame();
    ShowArt(object, true);
    EXPECT_GT(Difference(whole, without, OnScreen(at)), 200) << "drawn at its point";
    EXPECT_EQ(Difference(whole, without, OnScreen(at + Vector3{0, 2.2f, 0})), 0)
        << "nothing of it two units above";
  }

  phone->In([&] { ASSERT_EQ(phone->State()->goal_player1.get() >= 0, true); });
  RectF score = phone->In([&] { return ui::ScreenRectOf(*phone->app, "goalPlayer1Text").value(); });
  Text* text = phone->In([] { return GameObject::Find("goalPlayer1Text")->GetComponent<Text>(); });
  EXPECT_FALSE(text->text.empty());
  phone->In([&] { text->SetEnabled(false); });
  PixelImage unscored = Frame();
  phone->In([&] { text->SetEnabled(true); });
  EXPECT_GT(Difference(whole, unscored, {score.x + score.width / 2, score.y + score.height / 2}, 12), 200);
  EXPECT_GT(score.x, kWidth / 2.0f) << "the own score right of the clock";
}

}  // namespace
}  // namespace zelvaro

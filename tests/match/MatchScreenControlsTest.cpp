// The phone's match controls through real pointer and key events, in a server and phones that
// share one in-memory network: the move pad's halves on both sides, drags across the middle,
// lifting and sliding off, two fingers, keys and touches held together, focus loss, the freeze
// button's card check, and side 2's mirrored picture under an unmirrored interface.

#include <gtest/gtest.h>

#include "engine/input/KeyInput.h"
#include "engine/input/PointerInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/PressByName.h"
#include "match/screen/MatchView.h"
#include "match/screen/PlayerButtonsHandler.h"
#include "tests/match/MatchWorld.h"

namespace zelvaro {
namespace {

using testing::MatchNode;
using testing::MatchWorld;

// Looks the handler up inside In, so that Find searches this phone and not another node of the
// same world. The result is not checked for null, so the object must exist by then; Start makes
// its first call after BuildMatchView.
PlayerButtonsHandler& Handler(MatchNode& phone) {
  return *phone.In([] {
    return GameObject::Find("PlayerButtonsHandler")->GetComponent<PlayerButtonsHandler>();
  });
}

// A server, the phone on screen (of the side given) and an opponent phone, both avatars landed.
MatchNode& Start(MatchWorld& world, const std::string& side) {
  // The order counts: the server before the phones, then the screen size before the view is built.
  // The opponent joins last, on the other side and without a view. The 2220 here is the width that
  // the mirroring test below halves for its centre.
  world.StartServer();
  MatchNode& phone = world.StartPhone("sara", side);
  phone.In([&] {
    phone.app->Service<Screen>() = Screen{2220, 1080, 1};
    BuildMatchView(phone.app->scenes().active(), world.settings());
  });
  world.StartPhone("reza", side == "player1" ? "player2" : "player1");
  EXPECT_TRUE(world.RunUntil([&] { return Handler(phone).buttonsAreSet; }, 5));
  world.Run(1.5);  // both avatars fall onto the pitch
  return phone;
}

// Find returning nothing is taken as hidden, which is how the tests see a highlight go out.
bool Shown(MatchNode& phone, const char* name) {
  return phone.In([&] { return GameObject::Find(name) != nullptr; });
}

// A pointer event at a fraction of the move pad's width, halfway up (or above it, off).
void Pad(MatchNode& phone, PointerPhase phase, float across, int pointer = 1, bool off = false) {
  phone.In([&] {
    // The rectangle is asked for on each event, so the tests hold for any layout. With a pad at y
    // 0 and a height of 100, the usual point is at 50 and the `off` point at 150, half a height
    // beyond the edge.
    RectF pad = ui::ScreenRectOf(*phone.app, "MovePad").value();
    float y = off ? pad.y + pad.height * 1.5f : pad.y + pad.height / 2;
    phone.app->Service<PointerInput>().Push({pointer, phase, {pad.x + across * pad.width, y}});
  });
}

void Press(MatchNode& phone, zelvaro::Key key, bool down) {
  phone.In([&] { phone.app->Service<KeyInput>().PushKey({key, down}); });
}

// Read right after an event with no Run in between, so the tests also require that input takes
// effect at once and not on a later frame.
float Input(MatchNode& phone) {
  return phone.LocalAvatar()->horizontalInput;
}

TEST(MatchControls, each_half_of_the_pad_runs_the_way_its_side_sees_it) {
  struct Case {
    const char* side;
    float across;
    float input;
    const char* highlight;
    const char* dark;
  };
  // On side 2 the picture is mirrored, so its right half runs towards smaller x in the world: the
  // inputs swap between the sides while the highlights stay with the half that was touched.
  for (Case c : {Case{"player1", 0.75f, 1, "MoveRightEffect", "MoveLeftEffect"},
                 Case{"player1", 0.25f, -1, "MoveLeftEffect", "MoveRightEffect"},
                 Case{"player2", 0.75f, -1, "MoveRightEffect", "MoveLeftEffect"},
                 Case{"player2", 0.25f, 1, "MoveLeftEffect", "MoveRightEffect"}}) {
    SCOPED_TRACE(std::string(c.side) + " at " + std::to_string(c.across));
    MatchWorld world;
    MatchNode& phone = Start(world, c.side);
    Pad(phone, PointerPhase::Down, c.across);
    EXPECT_EQ(Input(phone), c.input);
    EXPECT_TRUE(Shown(phone, c.highlight));
    EXPECT_FALSE(Shown(phone, c.dark));
    // Gives the input time to reach the server and the avatar time to get going before its
    // position is taken.
    world.Run(0.5);
    const float before = world.server().Avatar(c.side)->transform().position().x;
    world.Run(0.5);
    const float moved = world.server().Avatar(c.side)->transform().position().x - before;
    // Multiplying by the input makes one check serve both directions: a move of -0.5 with input -1
    // gives 0.5, and a run the wrong way comes out negative.
    EXPECT_GT(moved * c.input, 0.1f) << "the server's avatar runs that way (up to its back wall)";
  }
}

TEST(MatchControls, dragging_across_the_middle_turns_round_and_lifting_or_sliding_off_stops) {
  MatchWorld world;
  MatchNode& phone = Start(world, "player2");
  Pad(phone, PointerPhase::Down, 0.2f);
  EXPECT_EQ(Input(phone), 1);
  // 0.45 is still in the left half, so the run must go on unchanged; the step to 0.8 crosses the
  // middle and turns it round.
  Pad(phone, PointerPhase::Move, 0.45f);
  EXPECT_EQ(Input(phone), 1);
  Pad(phone, PointerPhase::Move, 0.8f);
  EXPECT_EQ(Input(phone), -1);
  EXPECT_TRUE(Shown(phone, "MoveRightEffect"));
  EXPECT_FALSE(Shown(phone, "MoveLeftEffect"));
  Pad(phone, PointerPhase::Up, 0.8f);
  EXPECT_EQ(Input(phone), 0);
  EXPECT_FALSE(Shown(phone, "MoveRightEffect"));
  EXPECT_FALSE(Shown(phone, "MoveLeftEffect"));

  Pad(phone, PointerPhase::Down, 0.3f);
  EXPECT_EQ(Input(phone), 1);
  // The same place across the pad as the touch before it, so leaving by height alone has to stop
  // the run.
  Pad(phone, PointerPhase::Move, 0.3f, 1, /*off=*/true);
  EXPECT_EQ(Input(phone), 0) << "sliding off the pad";
  EXPECT_FALSE(Shown(phone, "MoveLeftEffect"));
  // Moving over to the other half while off the pad must not start a run there.
  Pad(phone, PointerPhase::Move, 0.9f, 1, /*off=*/true);
  EXPECT_EQ(Input(phone), 0) << "still off the pad";
  Pad(phone, PointerPhase::Up, 0.9f, 1, /*off=*/true);
  EXPECT_EQ(Input(phone), 0);
}

TEST(MatchControls, two_fingers_run_and_jump_at_once) {
  MatchWorld world;
  MatchNode& phone = Start(world, "player1");
  Pad(phone, PointerPhase::Down, 0.8f, 1);
  // Finger 2 presses the button while finger 1 stays on the pad; the pointer ids keep the two
  // apart.
  ASSERT_TRUE(phone.In([&] { return ui::PointerDown(*phone.app, "JumpButton", 2); }).ok());
  EXPECT_TRUE(Shown(phone, "JumpButtonEffect"));
  EXPECT_EQ(Input(phone), 1) << "the jump finger leaves the run alone";
  // Taken before the world moves on, so it is the height the jump starts from.
  const float ground = world.server().Avatar("player1")->transform().position().y;
  world.Run(0.25);
  EXPECT_GT(world.server().Avatar("player1")->transform().position().y, ground + 0.5f);
  ASSERT_TRUE(phone.In([&] { return ui::PointerUp(*phone.app, "JumpButton", 2); }).ok());
  EXPECT_FALSE(Shown(phone, "JumpButtonEffect"));
  EXPECT_EQ(Input(phone), 1);
  Pad(phone, PointerPhase::Up, 0.8f, 1);
  EXPECT_EQ(Input(phone), 0);
}

TEST(MatchControls, keys_and_touches_held_together_release_cleanly) {
  MatchWorld world;
  MatchNode& phone = Start(world, "player2");
  Press(phone, Key::D, true);  // screen right: world left on the mirrored side
  EXPECT_EQ(Input(phone), -1);
  // On side 2 a touch at 0.2 gives 1, the opposite of the held D, so the result shows which of the
  // two is obeyed.
  Pad(phone, PointerPhase::Down, 0.2f);
  EXPECT_EQ(Input(phone), 1) << "the touch wins while both are held";
  Pad(phone, PointerPhase::Up, 0.2f);
  EXPECT_EQ(Input(phone), -1) << "the key still held";
  // Left on the mirrored side gives 1. Releasing it has to fall back to D, which is still down,
  // and not to a standstill.
  Press(phone, Key::Left, true);
  EXPECT_EQ(Input(phone), 1) << "the key pressed last";
  Press(phone, Key::Left, false);
  EXPECT_EQ(Input(phone), -1);
  Press(phone, Key::D, false);
  EXPECT_EQ(Input(phone), 0);

  // A key, the jump key and a touch are all held when the focus goes, so each kind of input has
  // something to let go of.
  Press(phone, Key::A, true);
  Press(phone, Key::Space, true);
  Pad(phone, PointerPhase::Down, 0.9f);
  EXPECT_TRUE(Shown(phone, "JumpButtonEffect"));
  phone.In([&] {  // what the window does when focus goes
    phone.app->Service<PointerInput>().CancelAll();
    phone.app->Service<KeyInput>().ReleaseAll();
  });
  EXPECT_EQ(Input(phone), 0);
  EXPECT_FALSE(Shown(phone, "MoveLeftEffect"));
  EXPECT_FALSE(Shown(phone, "MoveRightEffect"));
  EXPECT_FALSE(Shown(phone, "JumpButtonEffect"));
  Press(phone, Key::D, true);
  EXPECT_EQ(Input(phone), -1) << "nothing stuck: the next key works alone";
}

TEST(MatchControls, the_freeze_button_freezes_the_opponent_only_with_the_evolved_power_card) {
  for (const char* evolution : {"off", "on"}) {
    SCOPED_TRACE(std::string("evolution ") + evolution);
    MatchWorld world;
    MatchNode& phone = Start(world, "player1");
    // Written to the phone's own store before the press, as the card is looked up when the button
    // is used.
    phone.In([&] { SecurePlayerPrefs::Set(saved_state::CardEvolution("nordel"), evolution); });
    // The press itself succeeds in both runs, since the button is there with or without the card;
    // the difference shows in what reaches the server.
    ASSERT_TRUE(phone.In([&] { return ui::Press(*phone.app, "FreezeButton"); }).ok());
    // Time for the request to reach the server and take effect there.
    world.Run(0.3);
    const bool on = std::string(evolution) == "on";
    EXPECT_EQ(world.server().Avatar("player2")->isFrozen.get(), on);
    EXPECT_FALSE(world.server().Avatar("player1")->isFrozen.get());
    Press(phone, Key::F, true);  // the key presses the same button
    // With the card off it must still not be above 0, which shows that neither the touch nor the
    // key sent a request.
    EXPECT_EQ(Handler(phone).freezeSentAt > 0, on);
  }
}

TEST(MatchControls, side_two_sees_the_pitch_mirrored_under_an_unmirrored_interface) {
  MatchWorld world;
  MatchNode& phone = Start(world, "player2");
  phone.In([&] {
    Camera* camera = Camera::main();
    // Inside the lambda an ASSERT leaves the lambda and not the test, which is enough to keep the
    // lines after it from using a null camera.
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->mirrorX);
    const float centre = 2220 / 2.0f;
    // World x -3 has to appear right of the centre and 3 left of it. The margin of 100 pixels
    // rules out a camera that puts both near the middle.
    EXPECT_GT(camera->WorldToScreenPoint({-3, 0, 0}).x, centre + 100);
    EXPECT_LT(camera->WorldToScreenPoint({3, 0, 0}).x, centre - 100);
    // The interface is measured in screen coordinates, where the mirrored camera must make no
    // difference.
    RectF pad = ui::ScreenRectOf(*phone.app, "MovePad").value();
    RectF jump = ui::ScreenRectOf(*phone.app, "JumpButton").value();
    EXPECT_LT(pad.xMax(), centre) << "the move pad stays bottom left";
    EXPECT_GT(jump.x, centre) << "jump stays bottom right";
  });
  // Its own avatar, the player2 one at the left goal in the world, stands right of centre.
  Vector2 own = phone.LocalAvatar()->transform().position().xy();
  EXPECT_LT(own.x, 0);
  phone.In([&] { EXPECT_GT(Camera::main()->WorldToScreenPoint({own.x, own.y, 0}).x, 2220 / 2.0f); });
}

}  // namespace
}  // namespace zelvaro

// The result screen as a phone's match scene has it (PhoneMatchScreen): the panel over the
// match's canvas at the final whistle, its continue control pressed as a thumb would, the
// rewards paid once, the profile upload on the way back, then the menu.
#include <chrono>

#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/http/AppHttpClient.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/PressByName.h"
#include "matchmaking/MatchEntry.h"
#include "matchmaking/MatchResultScreen.h"
#include "matchmaking/manager_finish_online2.h"
#include "tests/match/MatchWorld.h"
#include "tests/support/LoopbackServer.h"

namespace zelvaro::testing {
namespace {

constexpr const char* kMenu = "menu_after_result";

struct Phone {
  MatchNode* node = nullptr;
  PhoneMatchScreen* screen = nullptr;

  manager_finish_online2& finish() const { return *screen->screen.finish; }
  std::string Scene() const {
    return node->In([] { return SceneManager::GetActiveScene().name(); });
  }
  Result<void> PressContinue() const {
    return node->In([&] { return ui::Press(*node->app, "ResultContinue"); });
  }
};

// A short match whose only goal is player 1's; both phones dressed as the road dresses them.
class ResultScreen : public ::testing::Test {
 protected:
  ResultScreen()
      : world_(Settings()), uploads_([](const LoopbackRequest&) {
          return LoopbackResponse{.body = R"({"status":"success"})"};
        }) {
    if (!SceneManager::IsRegistered(kMenu)) SceneManager::Register(kMenu, [](Scene&) {});
    world_.StartServer();
    const std::string upload =
        uploads_.Url("/tavrin/zelvaro/profile_send/profile_send.php?upsert_user");
    one_ = Dress(world_.StartPhone("sara", "player1"), upload);
    two_ = Dress(world_.StartPhone("reza", "player2"), upload);
    two_.node->In([] { SecurePlayerPrefs::Set(saved_state::FakeUsername(), 1); });  // a guest
  }

  static MatchSceneSettings Settings() {
    MatchSceneSettings settings = MatchWorld::ShortMatch();
    settings.matchSeconds = 4;
    return settings;
  }

  // Uploads go to the loopback server, as the road's go to the back-end.
  Phone Dress(MatchNode& node, std::string uploadUrl) {
    Phone phone{&node, nullptr};
    phone.screen = node.In([&] {
      SecurePlayerPrefs::Set(saved_state::Coins(), 100);
      GameObject* holder = GameObject::Create("PhoneMatchScreen");
      holder->SetActive(false);
      auto* screen = holder->AddComponent<PhoneMatchScreen>();
      screen->settings = {std::move(uploadUrl), kMenu};
      holder->SetActive(true);
      return screen;
    });
    return phone;
  }

  void PlayToTheWhistle() {
    world_.Run(1.5);
    world_.server().In([&] {
      world_.server().Ball()->gameObject().GetComponent<Rigidbody2D>()->SetPosition({-9.5f, -1.5f});
    });
    ASSERT_TRUE(world_.RunUntil(
        [&] { return one_.finish().finish.active && two_.finish().finish.active; }, 8));
  }

  // Frames until the condition holds, letting the loopback server's answers come in.
  template <typename Condition>
  bool FramesUntil(Condition condition, int frames = 600) {
    for (int i = 0; i < frames && !condition(); ++i) {
      for (Phone* phone : {&one_, &two_}) {
        AppHttpClient(*phone->node->app).WaitForActivity(std::chrono::milliseconds(1));
      }
      world_.Frame();
    }
    return condition();
  }

  MatchWorld world_;
  LoopbackServer uploads_;
  Phone one_, two_;
};

TEST_F(ResultScreen, continue_pays_once_uploads_for_a_registered_player_and_returns_to_the_menu) {
  PlayToTheWhistle();
  EXPECT_TRUE(one_.finish().finish.victory);
  EXPECT_EQ(one_.finish().finish.ownHead,
            one_.node->In([&] { return one_.node->State()->head_player1.get(); }));
  EXPECT_TRUE(one_.node->In([] { return SecurePlayerPrefs::Has(saved_state::Pack(1)); }))
      << "the chest of a win goes to the free slot when the panel shows it";
  EXPECT_EQ(uploads_.RequestCount(), 0u) << "the sender sleeps through the match";

  world_.Run(0.5);  // the panel's opening
  ASSERT_TRUE(one_.PressContinue().ok());
  EXPECT_FALSE(one_.PressContinue().ok()) << "the control takes one press";
  one_.node->In([&] { one_.finish().continue_rult(); });  // and the rule itself pays once
  EXPECT_EQ(one_.node->SavedInt(saved_state::Coins()), 120);
  EXPECT_EQ(one_.node->SavedInt(saved_state::Wins()), 1);
  EXPECT_EQ(one_.node->In([] { return SecurePlayerPrefs::Get(saved_state::UsernameOpponent(1)); }),
            "reza");
  EXPECT_TRUE(
      one_.node->In([] { return SecurePlayerPrefs::Has(saved_state::LeagueStep(1, 2, 3)); }));
  EXPECT_FALSE(one_.node->In([] { return SecurePlayerPrefs::Has(saved_state::InGameOnline()); }));

  ASSERT_TRUE(FramesUntil([&] { return one_.Scene() == kMenu; }));
  one_.node->manager = nullptr;  // it went with the match scene
  ASSERT_EQ(uploads_.RequestCount(), 1u);
  EXPECT_NE(uploads_.Requests()[0].body.find(R"("coins":120)"), std::string::npos)
      << "the upload carries the paid coins";
  EXPECT_NE(two_.Scene(), kMenu) << "the other phone still looks at its panel";
}

// The match server leaves soon after its whistle and takes the match state with it: a player
// who presses continue later is paid from the final state the panel kept, and the lost link
// after the whistle is no fault (no server-lost notice, no abandoned-match penalty).
TEST_F(ResultScreen, a_loss_is_paid_after_the_match_server_has_gone_and_a_guest_uploads_nothing) {
  PlayToTheWhistle();
  EXPECT_TRUE(two_.finish().finish.loss);
  EXPECT_EQ(two_.finish().finish.goal_player1, "0");
  EXPECT_EQ(two_.finish().finish.goal_player2, "1");
  world_.Stop(*two_.node);
  world_.Run(3);
  EXPECT_EQ(two_.node->State(), nullptr) << "the replicated match state went with the link";
  EXPECT_NE(two_.Scene(), kMenu);
  ASSERT_TRUE(two_.PressContinue().ok());
  ASSERT_TRUE(FramesUntil([&] { return two_.Scene() == kMenu; }, 60));
  two_.node->manager = nullptr;
  EXPECT_EQ(two_.node->In([] { return App::Current().Service<MatchEntry>().menuNotice; }), "");
  EXPECT_EQ(two_.node->SavedInt(saved_state::Coins()), 110);
  EXPECT_EQ(two_.node->SavedInt(saved_state::Losses()), 1);
  EXPECT_EQ(two_.node->In([] { return SecurePlayerPrefs::Get(saved_state::UsernameOpponent(1)); }),
            "sara");
  EXPECT_EQ(two_.node->SavedInt(saved_state::GoalOpponent(1)), 1);
  EXPECT_EQ(uploads_.RequestCount(), 0u);
}

}  // namespace
}  // namespace zelvaro::testing

// Emotes end to end: a server and two phones on one in-memory network and one manual clock. An
// emote pressed on one phone (its button or its key) goes to the server's relay and comes back
// to both phones, each showing it on the sender's side of its own screen, with the bubble's
// sound, until the clip has played. Also the rule that names the bubble.

#include <algorithm>

#include <gtest/gtest.h>

#include "common/base/Log.h"
#include "engine/AudioSource.h"
#include "engine/Object.h"
#include "engine/input/KeyInput.h"
#include "engine/render/Screen.h"
#include "engine/ui/PressByName.h"
#include "match/BotDriver.h"
#include "match/EmoteManager.h"
#include "match/emute_effect.h"
#include "match/rules/BotEmotes.h"
#include "match/rules/EmoteBubbles.h"
#include "match/screen/MatchView.h"
#include "match/screen/PlayerButtonsHandler.h"
#include "tests/match/MatchWorld.h"

namespace zelvaro {
namespace {

using testing::MatchNode;
using testing::MatchWorld;

TEST(EmoteBubbles, the_own_players_emote_shows_on_pl1_and_the_opponents_on_pl2) {
  struct Case {
    int sender;
    bool localIsPlayer1;
    const char* bubble;
  };
  // The suffix depends on whether the sender is the phone's own side, not on the side number:
  // sender 2 gets pl1 on side 2's phone and pl2 on side 1's.
  for (Case c : {Case{1, true, "emote_cool_pl1"}, Case{2, true, "emote_cool_pl2"},
                 Case{1, false, "emote_cool_pl2"}, Case{2, false, "emote_cool_pl1"}}) {
    EXPECT_EQ(rules::EmoteBubbleName("emote_cool", c.sender, c.localIsPlayer1), c.bubble)
        << "sender " << c.sender << ", local side 1: " << c.localIsPlayer1;
  }
}

// A match with one phone that has the full match screen and one that has none, so both the buttons
// and the avatar's own call can be tried. Its constructor returns once both can send.
struct EmoteMatch {
  MatchWorld world;
  MatchNode* onScreen = nullptr;  // the phone with the match screen (side 2)
  MatchNode* other = nullptr;     // a headless phone (side 1)

  EmoteMatch() {
    world.StartServer();
    onScreen = &world.StartPhone("sara", "player2");
    onScreen->In([&] {
      onScreen->app->Service<Screen>() = Screen{2220, 1080, 1};
      BuildMatchView(onScreen->app->scenes().active(), world.settings());
    });
    other = &world.StartPhone("reza", "player1");
    // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor. A timeout is therefore reported, but the test still goes on.
    EXPECT_TRUE(world.RunUntil(
        [&] {
          // The buttons have to be wired and the other phone's avatar present before a test
          // presses anything, since an emote without an own avatar is dropped with a warning.
          return onScreen->In([] {
            auto* handler = GameObject::Find("PlayerButtonsHandler")->GetComponent<PlayerButtonsHandler>();
            return handler->buttonsAreSet;
          }) && other->LocalAvatar() != nullptr;
        },
        5));
  }

  // Find passes over inactive objects, so a hidden bubble counts as not up even though it exists
  // in the scene.
  static bool Up(MatchNode& phone, const char* bubble) {
    return phone.In([&] { return GameObject::Find(bubble) != nullptr; });
  }
  // Counts the whole list of sounds played on this phone, so a repeated emote raises the number
  // instead of starting again at one.
  static int Played(MatchNode& phone, const char* clip) {
    const auto& played = phone.app->Service<AudioOutput>().played;
    return static_cast<int>(std::count_if(played.begin(), played.end(),
                                          [&](const PlayedSound& sound) { return sound.clip == clip; }));
  }
};

TEST(Emotes, a_button_pressed_on_one_phone_shows_on_both_on_the_senders_side_until_its_clip_ends) {
  EmoteMatch match;
  MatchNode& sara = *match.onScreen;
  MatchNode& reza = *match.other;
  ASSERT_TRUE(sara.In([&] { return ui::Press(*sara.app, "emote_laugh_button"); }).ok());
  EXPECT_TRUE(match.world.RunUntil([&] { return EmoteMatch::Up(reza, "emote_laugh_pl2"); }, 1))
      << "side 2's emote is the opponent's on side 1's phone";
  EXPECT_TRUE(EmoteMatch::Up(sara, "emote_laugh_pl1")) << "and the own one on the sender's";
  EXPECT_FALSE(EmoteMatch::Up(sara, "emote_laugh_pl2"));
  EXPECT_FALSE(EmoteMatch::Up(reza, "emote_laugh_pl1"));
  EXPECT_EQ(EmoteMatch::Played(reza, "cheer"), 1);
  EXPECT_EQ(EmoteMatch::Played(sara, "cheer"), 1);
  // Side 2 has its own counter, which tells a new press from an old one even when the emote is the
  // same.
  EXPECT_EQ(match.world.server().In([] { return FindObjectOfType<EmoteManager>()->emoteTick2.get(); }), 1u);

  match.world.Run(1.2);
  EXPECT_TRUE(EmoteMatch::Up(reza, "emote_laugh_pl2")) << "up while its 1.6 s clip plays";
  // 1.2 s and 0.6 s make 1.8 s, more than the 1.6 s clip, so the bubble has to be gone on both
  // phones.
  match.world.Run(0.6);
  EXPECT_FALSE(EmoteMatch::Up(reza, "emote_laugh_pl2"));
  EXPECT_FALSE(EmoteMatch::Up(sara, "emote_laugh_pl1"));

  // The same emote again: the counter rises, so it shows again.
  ASSERT_TRUE(sara.In([&] { return ui::Press(*sara.app, "emote_laugh_button"); }).ok());
  EXPECT_TRUE(match.world.RunUntil([&] { return EmoteMatch::Up(reza, "emote_laugh_pl2"); }, 1));
  EXPECT_EQ(EmoteMatch::Played(reza, "cheer"), 2);
  EXPECT_EQ(match.world.server().In([] { return FindObjectOfType<EmoteManager>()->emoteTick2.get(); }), 2u);
}

TEST(Emotes, keys_one_to_four_send_the_emotes_and_side_ones_show_on_its_own_pl1) {
  EmoteMatch match;
  MatchNode& sara = *match.onScreen;
  MatchNode& reza = *match.other;
  // Goes in as a key press on the phone with the screen; key 4 stands for the cry emote.
  sara.In([&] { sara.app->Service<KeyInput>().PushKey({Key::Digit4, true}); });
  EXPECT_TRUE(match.world.RunUntil([&] { return EmoteMatch::Up(reza, "emote_cry_pl2"); }, 1));

  // The headless phone sends through its avatar, as its screen's buttons would.
  reza.In([&] { reza.LocalAvatar()->SendEmote("emote_cool"); });
  EXPECT_TRUE(match.world.RunUntil([&] { return EmoteMatch::Up(sara, "emote_cool_pl2"); }, 1));
  EXPECT_TRUE(EmoteMatch::Up(reza, "emote_cool_pl1"));
  EXPECT_TRUE(EmoteMatch::Up(sara, "emote_cry_pl1")) << "both sides' bubbles are up together";
}

TEST(Emotes, a_bubble_without_a_sound_hides_after_one_second) {
  EmoteMatch match;
  MatchNode& reza = *match.other;
  reza.In([] {
    // The sound is removed while the bubble is still inactive, so it has none at the moment it is
    // shown. The search has to include inactive objects because the bubble starts hidden.
    GameObject::FindIncludingInactive("emote_angry_pl1")->GetComponent<emute_effect>()->sound = nullptr;
    GameObject::FindIncludingInactive("emote_angry_pl1")->SetActive(true);
  });
  // The two runs check either side of the one-second limit: still up at 0.9 s, gone at 1.1 s.
  match.world.Run(0.9);
  EXPECT_TRUE(EmoteMatch::Up(reza, "emote_angry_pl1"));
  match.world.Run(0.2);
  EXPECT_FALSE(EmoteMatch::Up(reza, "emote_angry_pl1"));
}

TEST(BotEmotes, the_bot_greets_once_the_match_begins_and_answers_each_goal) {
  rules::BotEmotes bot;
  struct Step {
    bool begun;
    int own, opponent;
    std::string_view emote;
  };
  // All steps use one bot, so each score is compared with the one before it. An own goal gives the
  // laugh, the opponent's the angry one, and an unchanged score gives nothing.
  for (Step s : {Step{false, 0, 0, ""}, Step{true, 0, 0, "emote_cool"}, Step{true, 0, 0, ""},
                 Step{true, 1, 0, "emote_laugh"}, Step{true, 1, 0, ""}, Step{true, 1, 1, "emote_angry"},
                 Step{true, 1, 1, ""}}) {
    EXPECT_EQ(bot.Next(s.begun, s.own, s.opponent), s.emote) << s.own << ":" << s.opponent;
  }
  rules::BotEmotes late;
  // The first call after the start takes 2:1 as its starting score and only greets, without
  // answering goals it did not see.
  EXPECT_EQ(late.Next(true, 2, 1), "emote_cool") << "a score it joins in on is no news";
}

TEST(Emotes, the_bot_phone_greets_at_kick_off_on_the_other_phone) {
  MatchWorld world;
  world.StartServer();
  MatchNode& sara = world.StartPhone("sara", "player1");
  MatchNode& bot = world.StartPhone("bot", "player2");
  // The driver makes this phone play by itself, so the greeting comes without a press; as side 2
  // it appears on the other phone's pl2 bubble.
  bot.In([] { GameObject::Find("NetworkManager")->AddComponent<BotDriver>(); });
  EXPECT_TRUE(world.RunUntil([&] { return EmoteMatch::Up(sara, "emote_cool_pl2"); }, 3));
}

TEST(Emotes, before_the_own_avatar_exists_an_emote_only_warns) {
  // Made before the world so that the warning is caught wherever in the test it is logged.
  LogCapture log;
  MatchWorld world;
  world.StartServer();
  MatchNode& phone = world.StartPhone("sara", "player1");
  phone.In([&] {
    phone.app->Service<Screen>() = Screen{2220, 1080, 1};
    BuildMatchView(phone.app->scenes().active(), world.settings());
    // The world has not been run yet, so the phone has no avatar of its own. A failing ASSERT here
    // leaves only the lambda, not the test.
    ASSERT_TRUE(ui::Press(*phone.app, "emote_cool_button").ok());
  });
  EXPECT_EQ(log.Count("Local player not found for emote!"), 1u);
  world.Run(0.5);
  // Still zero half a second later: the early press was dropped, not kept and sent afterwards.
  EXPECT_EQ(world.server().In([] { return FindObjectOfType<EmoteManager>()->emoteTick1.get(); }), 0u);
}

}  // namespace
}  // namespace zelvaro

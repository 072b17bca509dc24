// The tutorial hints (manager_help over BuildHelpPanel's widgets) on the manual clock: which hint
// each "select_help" value shows, the one-shot actions per entry into a state, the delayed
// reveals in real time, the protected last child, and the logged warnings and errors.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PressByName.h"
#include "engine/ui/RectTransform.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"
#include "presentation/ScreenKit.h"
#include "shell/HelpPanel.h"
#include "shell/manager_help.h"

namespace zelvaro {
namespace {

constexpr float kFrame = 0.02f;

// A menu canvas with the hints over it and a stand-in card screen; "select_help" is what the
// store held before the menu loaded.
class Hints : public ::testing::Test {
 protected:
  // Builds a fresh App with the given stored state. A test may call it several times: the old App
  // goes first, then its folder, so no setting carries over from one case to the next.
  void Load(int storedState, bool withPlayers = true) {
    app_.reset();
    // The process id and the fixture's address keep test runs that go on at the same time out of
    // each other's folder.
    folder_ = std::filesystem::temp_directory_path() /
              ("zelvaro-help-" + std::to_string(getpid()) + "-" +
               std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::remove_all(folder_);
    AppSettings settings;
    settings.dataDirectory = folder_.string();
    app_ = std::make_unique<App>(settings);
    In([&] {
      PlayerPrefs::Set(plain_settings::SelectHelp(), storedState);
      GameObject* canvas = GameObject::Create("Canvas");
      RectTransform::Of(*canvas);
      canvas->AddComponent<Canvas>();
      players_ = GameObject::Create("players", canvas);
      RectTransform::Of(*players_);
      players_->SetActive(false);
      GameObject* holder = GameObject::Create("manager_help");
      // The holder stays inactive until the links are set. Otherwise manager_help could come to
      // life before players and help are assigned.
      holder->SetActive(false);
      hints_ = holder->AddComponent<manager_help>();
      if (withPlayers) hints_->players = players_;
      BuildHelpPanel(*canvas, ScreenKit(*app_), *hints_);
      holder->SetActive(true);
    });
    Step();
  }
  // The App is destroyed before its data folder is removed, since it may still use the folder
  // until then.
  ~Hints() override {
    app_.reset();
    std::filesystem::remove_all(folder_);
  }

  template <typename Call>
  auto In(Call call) -> decltype(call()) {
    App::Scope scope(*app_);
    return call();
  }
  void Step(float seconds = kFrame) {
    // Steps whole frames, rounding a part of a frame up. The small tolerance keeps the rounding
    // errors of the summed 0.02 steps from adding a frame: 0.12 s gives 6 frames, not 7.
    for (float done = 0; done < seconds - 1e-4f; done += kFrame) app_->Step(kFrame);
  }
  void Write(int state) {
    In([&] { hints_->set_help(state); });
    Step();
  }
  int Stored() {
    return In([] { return PlayerPrefs::Get(plain_settings::SelectHelp()); });
  }
  GameObject& Help() { return *hints_->help; }
  bool Shown(std::size_t hint) {
    return Help().activeSelf() && Help().GetChild(hint)->activeSelf();
  }
  bool Extra(std::size_t hint) {
    // The extra part sits two levels down, as the second child of the hint's second child.
    // activeSelf reads the object's own flag, so the answer does not depend on whether the hint or
    // the container is shown.
    return Help().GetChild(hint)->GetChild(1)->GetChild(1)->activeSelf();
  }
  // Which of the four hints are shown, as "0100".
  std::string Hints4() {
    std::string shown;
    for (std::size_t hint = 0; hint < 4; ++hint) shown += Shown(hint) ? '1' : '0';
    return shown;
  }

  std::filesystem::path folder_;
  std::unique_ptr<App> app_;
  manager_help* hints_ = nullptr;
  GameObject* players_ = nullptr;
};

TEST_F(Hints, an_unfinished_tutorial_starts_again_from_hint_0_and_a_finished_one_stays_over) {
  struct Case {
    int stored, after;
    const char* shown;
  };
  // 4 is the stored value of a finished tutorial; 2 and 7 both count as unfinished and are written
  // back as 0.
  for (const Case& c :
       {Case{2, 0, "1000"}, Case{7, 0, "1000"}, Case{0, 0, "1000"}, Case{4, 4, "0000"}}) {
    Load(c.stored);
    EXPECT_EQ(Stored(), c.after) << c.stored;
    EXPECT_EQ(Hints4(), c.shown) << c.stored;
    EXPECT_EQ(Help().activeSelf(), c.after != 4) << c.stored;
  }
}

TEST_F(Hints, each_value_shows_its_own_hint_and_any_other_value_behaves_as_0) {
  Load(0);
  struct Case {
    int state;
    const char* shown;
  };
  // 0 comes right after 4 so that the case also proves that the closed container opens again.
  for (const Case& c : {Case{1, "0100"}, Case{2, "0010"}, Case{3, "0001"}, Case{7, "1000"},
                        Case{-1, "1000"}, Case{4, "0000"}, Case{0, "1000"}}) {
    Write(c.state);
    EXPECT_EQ(Hints4(), c.shown) << c.state;
  }
}

TEST_F(Hints, hint_0_reveals_its_extra_part_after_2_5_real_seconds_whatever_the_time_scale) {
  Load(2);
  // With the scale at 0 the scaled clock stands still, so a reveal that used it would not come.
  In([] { Time::SetTimeScale(0); });
  // Load has already run one frame, so this ends near 2.42 s and the next step near 2.54 s, on
  // either side of the 2.5 s delay.
  Step(2.4f);
  EXPECT_FALSE(Extra(0));
  Step(0.12f);
  EXPECT_TRUE(Extra(0));
  In([] { Time::SetTimeScale(1); });
}

TEST_F(Hints, hint_2_reveals_at_4_seconds_even_when_hint_3_came_first_and_the_end_cancels_it) {
  Load(0);
  Write(2);
  EXPECT_EQ(Hints4(), "0010");
  EXPECT_FALSE(Extra(2));
  Step(2);
  Write(3);
  EXPECT_EQ(Hints4(), "0001");
  // Counted from the write of 2: 0.02 + 2 + 0.02 + 1.9 gives about 3.94 s, just short of 4. The
  // next 0.2 s passes it.
  Step(1.9f);
  EXPECT_FALSE(Extra(2));
  Step(0.2f);
  EXPECT_TRUE(Extra(2)) << "the reveal started on hint 2 still runs";

  // Entering hint 2 again arms a new reveal; the end of the tutorial cancels it, and hint 0's.
  Write(0);
  Write(2);
  Step(1);
  In([&] {
    // Both extra parts are hidden by hand, so that a reveal that still fired after the end would
    // show up in the checks below.
    for (std::size_t hint : {0, 2})
      Help().GetChild(hint)->GetChild(1)->GetChild(1)->SetActive(false);
  });
  Write(4);
  EXPECT_FALSE(Help().activeSelf());
  // Longer than both delays, 2.5 s and 4 s.
  Step(5);
  EXPECT_FALSE(Extra(2));
  EXPECT_FALSE(Extra(0));
}

TEST_F(Hints, hint_3_hides_while_the_card_screen_is_open_and_comes_back_when_it_closes) {
  Load(0);
  Write(3);
  EXPECT_EQ(Hints4(), "0001");
  In([&] { players_->SetActive(true); });
  Step();
  EXPECT_EQ(Hints4(), "0000");
  // Only the hint is hidden; the container stays active.
  EXPECT_TRUE(Help().activeSelf());
  In([&] { players_->SetActive(false); });
  Step();
  EXPECT_EQ(Hints4(), "0001");
}

TEST_F(Hints, the_last_child_stays_while_the_hints_are_shown) {
  Load(0);
  GameObject& last = *Help().GetChild(Help().childCount() - 1);
  EXPECT_EQ(hints_->protectedChild, &last);
  for (int state : {1, 2, 3, 0}) {
    Write(state);
    EXPECT_TRUE(last.activeSelf()) << state;
  }
  Write(4);
  EXPECT_FALSE(Help().activeSelf());
}

TEST_F(Hints, missing_links_and_children_log_their_texts_and_change_nothing) {
  // The capture must exist before Load, because the warning about players is logged while the menu
  // starts.
  LogCapture log;
  Load(0, /*withPlayers=*/false);
  EXPECT_TRUE(log.Contains("manager_help: 'players' is not assigned in Inspector."));
  EXPECT_FALSE(log.Contains("'help' is not assigned"));
  Write(3);
  EXPECT_EQ(Hints4(), "1000") << "without the card screen hint 3 never shows";

  // A container holding only hint 0 (whose pointer lacks its extra part) and the skip control.
  In([&] {
    GameObject& help = Help();
    GameObject* bubble = help.GetChild(0)->GetChild(1)->GetChild(1);
    Destroy(bubble);
    // Leaves two children, hint 0 at index 0 and the skip control at index 1, so index 2 is out of
    // range below.
    for (int hint = 3; hint >= 1; --hint) Destroy(help.GetChild(hint));
  });
  Step();  // destroyed at the frame's end
  Write(0);
  // Outlasts the 2.5 s delay of hint 0, whose reveal then looks for the destroyed part.
  Step(3);
  EXPECT_TRUE(log.Contains("manager_help: Path invalid at 'help_play_pointer' index 1."));
  Write(2);
  EXPECT_TRUE(log.Contains("manager_help: Child index 2 out of range on 'help'"));
  EXPECT_TRUE(Help().GetChild(1)->activeSelf()) << "the skip control, protected, stays";

  LogCapture errors;
  AppSettings settings;
  // A second App with a bare manager_help, neither link set. Its folder lies inside folder_, so
  // the fixture removes it as well.
  settings.dataDirectory = (folder_ / "unlinked").string();
  App app(settings);
  App::Scope scope(app);
  GameObject::Create("manager_help")->AddComponent<manager_help>();
  app.Step(kFrame);
  EXPECT_TRUE(errors.Contains("manager_help: 'help' is not assigned in Inspector."));
}

TEST_F(Hints, the_hints_buttons_walk_the_tutorial_through_and_skip_ends_it) {
  Load(0);
  // Each button stores the next value, so the press on hint 3 stores 4 and ends the tutorial.
  for (int hint = 0; hint < 4; ++hint) {
    ASSERT_TRUE(In([&] { return ui::Press(*app_, "HelpNext" + std::to_string(hint)); }).ok())
        << hint;
    Step();
    EXPECT_EQ(Stored(), hint + 1);
  }
  EXPECT_FALSE(Help().activeSelf());
  // Opens the tutorial again, so that skip has something to end.
  Write(1);
  ASSERT_TRUE(In([&] { return ui::Press(*app_, "HelpSkip"); }).ok());
  Step();
  EXPECT_EQ(Stored(), 4);
  EXPECT_FALSE(Help().activeSelf());
}

}  // namespace
}  // namespace zelvaro

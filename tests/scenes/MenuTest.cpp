// The main menu as the client builds it, on the manual clock against a stand-in back-end on
// loopback: the header and badges following the store, the league display, the account actions,
// the panels' delays and the links, through the store and pressed widgets.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "account/ClientSettings.h"
#include "engine/Animator.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Object.h"
#include "engine/http/AppHttpClient.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/PressByName.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "platform/Links.h"
#include "progression/IconAnimator.h"
#include "scenes/RoadScenes.h"
#include "scenes/SceneCatalogue.h"
#include "shell/manager_menu_plus.h"
#include "shell/opening_animation.h"
#include "tests/scenes/FakeBackend.h"

namespace zelvaro {
namespace {

namespace keys = saved_state;
using testing::FakeBackend;

// The delays checked below are whole numbers of these frames: 0.6 s is 12 of them.
constexpr float kFrame = 0.05f;
// Season keys are built from this number, and the fixture stores the same number as the current
// season, so the menu and the tests read the same entries.
constexpr std::int32_t kSeason = 3;

// Records what the menu asked to open; fails the links it is told to.
class RecordingOpener : public LinkOpener {
 public:
  struct Opened {
    std::string url;
    AndroidIntent intent;
  };
  // Points at the fixture's vector, so the record outlives an opener that Restart replaces. It
  // must be set before the first link opens.
  std::vector<Opened>* opened = nullptr;
  bool failing = false;
  void OpenUrl(const std::string& url, LinkFailure onFailure) override {
    // A plain link is stored with a default intent, and an intent with an empty url, so a test can
    // see which of the two calls was made.
    opened->push_back({url, {}});
    // The failure is reported inside the call, after the link is recorded, so a fallback opened by
    // the callback lands right behind the link that failed.
    if (failing && onFailure) onFailure("no app answers");
  }
  void OpenIntent(const AndroidIntent& intent, LinkFailure onFailure) override {
    opened->push_back({"", intent});
    if (failing && onFailure) onFailure("no app answers");
  }
};

// Gives each test its own data directory, named by process id and test name, and a fake back-end
// that stays up across restarts. The app itself is replaced by Restart, so objects and components
// fetched from it must be fetched again afterwards.
class Menu : public ::testing::Test {
 protected:
  Menu()
      : folder_(std::filesystem::temp_directory_path() /
                ("zelvaro-menu-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(folder_);
    RegisterScenes();
    RegisterRoadScenes();
    Restart();
    // The store belongs to the running app, so the first app has to exist before the season, the
    // name and the guest mark can be written.
    App::Scope scope(*app_);
    SecurePlayerPrefs::Set(keys::SeasonNumber(), kSeason);
    SecurePlayerPrefs::Set(keys::Username(), "sara");
    SecurePlayerPrefs::Set(keys::FakeUsername(), 1);
  }
  // A new start of the app on the same data directory (the old one saves as it quits): the
  // menu holds its match-loading preload, so a scene is built again only by a new start.
  void Restart() {
    // The step after Quit gives the old app a frame in which to act on it. On the first call, from
    // the constructor, there is no app to quit.
    if (app_ != nullptr) app_->Quit(0), app_->Step(kFrame);
    // Destroyed before the new app is made; assigning the new one directly would have both alive
    // on the same folder for a moment.
    app_.reset();
    AppSettings settings;
    settings.dataDirectory = folder_.string();
    app_ = std::make_unique<App>(settings);
    ClientSettings client;
    client.backend = backend_.Url();
    app_->EmplaceService<ClientSettings>(client);
    auto opener = std::make_unique<RecordingOpener>();
    // Links takes ownership of the opener, and this raw pointer stays behind for the tests. Each
    // restart installs a fresh opener, so `failing` goes back to false.
    opener_ = opener.get();
    opener_->opened = &opened_;
    app_->Service<Links>().opener = std::move(opener);
  }
  ~Menu() override {
    // The app goes first, so it is no longer using the folder when that is deleted.
    app_.reset();
    std::filesystem::remove_all(folder_);
  }

  // Runs the call with the fixture's app as the current one, which the static lookups and the
  // store need, and passes its result on.
  template <typename Call>
  auto In(Call call) {
    App::Scope scope(*app_);
    return call();
  }
  void Run(float seconds) {
    // The small margin absorbs rounding in the summed frame times: Run(0.5f) makes 10 steps, where
    // a sum landing just under 0.5 would otherwise add an eleventh.
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) {
      // Gives replies from the loopback server up to a millisecond of real time to arrive before
      // the frame. App time moves only through Step.
      AppHttpClient(*app_).WaitForActivity(std::chrono::milliseconds(1));
      app_->Step(kFrame);
    }
  }
  void LoadMenu() {
    In([] { SceneManager::LoadScene(kMenuSceneName); });
    // The load takes effect at the frame's end; the menu starts in the next frame.
    Run(5 * kFrame);
  }
  void Press(const std::string& name) { ASSERT_TRUE(ui::Press(*app_, name).ok()) << name; }
  // Visibility is judged by Find: an object it does not return counts as hidden.
  bool Shown(const std::string& name) {
    return In([&] { return GameObject::Find(name) != nullptr; });
  }
  GameObject* Object(const std::string& name) {
    return In([&] { return GameObject::Find(name); });
  }
  std::string TextOf(const std::string& name) {
    GameObject* object = Object(name);
    // The placeholder turns a hidden text into a readable mismatch instead of a null access.
    return object != nullptr ? object->GetComponent<Text>()->text : "<hidden>";
  }
  // The result of the lookup is used unchecked, here and in Opening, so the menu must be loaded
  // before either is called.
  manager_menu_plus& MenuComponent() { return *Object("Canvas")->GetComponent<manager_menu_plus>(); }
  opening_animation& Opening() { return *Object("Canvas")->GetComponent<opening_animation>(); }
  // As the panel tests use it, 0 is the state of something on screen and 1 the state of something
  // leaving or moved aside.
  int Mode(Animator* animator) { return animator->GetInteger("mode"); }

  std::filesystem::path folder_;
  FakeBackend backend_;
  std::unique_ptr<App> app_;
  RecordingOpener* opener_ = nullptr;
  std::vector<RecordingOpener::Opened> opened_;
};

// Which of a bar's six markers show, as the step numbers 1-6.
std::vector<int> MarkersOf(GameObject& bar) {
  std::vector<int> shown;
  // The markers are found by position, as the children of the bar's fifth child, so reordering the
  // bar's children would break this lookup.
  GameObject* markers = bar.GetChild(4);
  for (std::size_t i = 0; i < markers->childCount(); ++i) {
    // activeSelf looks at the marker's own switch only. Indexes start at 0 and steps at 1, so an
    // active third child is reported as 3.
    if (markers->GetChild(i)->activeSelf()) shown.push_back(static_cast<int>(i) + 1);
  }
  return shown;
}

// Every case writes the store, starts the app anew and compares both copies of the display, since
// the cups, the bars and the league picture each appear twice in the menu.
TEST_F(Menu, the_league_display_shows_the_cup_badge_or_both_step_bars_with_the_stored_marker) {
  struct Case {
    const char* name;
    std::function<void()> store;
    // When this is true the bars are hidden, and the step and markers of the case are not
    // compared.
    bool cups;
    int step;                  // each bar's slider, when the bars show
    std::vector<int> markers;  // marker steps shown on each bar
    const char* picture;       // both league pictures
  };
  const Case cases[] = {
      {"the top league", [] { SecurePlayerPrefs::Mark(keys::League(4, kSeason)); }, true, 0, {},
       "league_emblem_4"},
      {"league 2 with golden step 3",
       [] {
         SecurePlayerPrefs::Mark(keys::League(2, kSeason));
         // Steps 1 to 4 are reached, so the slider is expected at 4, while the marker is expected
         // on the golden step, 3. The two values differ on purpose, so mixing them up would show.
         for (int t = 1; t <= 4; ++t) SecurePlayerPrefs::Mark(keys::LeagueStep(2, t, kSeason));
         SecurePlayerPrefs::Set(keys::GoldenStep(2, kSeason), 3);
       },
       false, 4, {3}, "league_emblem_2"},
      {"league 1 at step 5",
       [] {
         // No league key is marked here, and the menu is expected to take that as league 1. The
         // marker then stands on the reached step itself, 5.
         for (int t = 1; t <= 5; ++t) SecurePlayerPrefs::Mark(keys::LeagueStep(1, t, kSeason));
       },
       false, 5, {5}, "league_emblem_1"},
      {"league 3 without a golden step",
       [] {
         SecurePlayerPrefs::Mark(keys::League(3, kSeason));
         // Only step 2 is marked, not step 1, and the slider is still expected at 2; counting the
         // marks would give 1. With no golden step stored, no marker shows.
         SecurePlayerPrefs::Mark(keys::LeagueStep(3, 2, kSeason));
       },
       false, 2, {}, "league_emblem_3"},
  };
  for (const Case& c : cases) {
    In([&] {
      // The cases share one data directory, and it survives the restart, so the leagues, steps and
      // golden step of the case before must be deleted first.
      for (int league = 1; league <= 4; ++league) SecurePlayerPrefs::Delete(keys::League(league, kSeason));
      for (int league = 1; league <= 3; ++league) {
        for (int t = 1; t <= 6; ++t) SecurePlayerPrefs::Delete(keys::LeagueStep(league, t, kSeason));
      }
      SecurePlayerPrefs::Delete(keys::GoldenStep(2, kSeason));
      c.store();
    });
    Restart();
    LoadMenu();
    EXPECT_EQ(Shown("cups"), c.cups) << c.name;
    EXPECT_EQ(Shown("ligue4"), c.cups) << c.name;
    EXPECT_EQ(Shown("ligue4_2"), c.cups) << c.name;
    EXPECT_EQ(Shown("pele_lige"), !c.cups) << c.name;
    EXPECT_EQ(Shown("pele_lige2"), !c.cups) << c.name;
    EXPECT_EQ(Object("image_lige")->GetComponent<Image>()->sprite.name, c.picture) << c.name;
    EXPECT_EQ(Object("image_lige2")->GetComponent<Image>()->sprite.name, c.picture) << c.name;
    // With the cups up the bars are hidden, so looking them up below would give null.
    if (c.cups) continue;
    for (const char* bar : {"pele_lige", "pele_lige2"}) {
      GameObject& object = *Object(bar);
      EXPECT_FLOAT_EQ(object.GetComponent<Slider>()->value(), static_cast<float>(c.step)) << c.name;
      EXPECT_EQ(MarkersOf(object), c.markers) << c.name << ", " << bar;
    }
  }
}

// Every gift of the season's ladder and crown track set: `waiting` of each row at 0, the rest 1.
void StoreGifts(int leagueWaiting, int freeWaiting, int ticketWaiting) {
  // The first gifts of the row get 0 and the rest 1: leagueWaiting 2 sets gifts 1 and 2 to 0 and
  // gifts 3 to 18 to 1. Every key is written, so nothing carries over from an earlier call.
  for (int g = 1; g <= 18; ++g) SecurePlayerPrefs::Set(keys::GiftLeague(g, kSeason), g <= leagueWaiting ? 0 : 1);
  for (int g = 1; g <= 60; ++g) {
    SecurePlayerPrefs::Set(keys::IndexGiftFree(g, kSeason), g <= freeWaiting ? 0 : 1);
    SecurePlayerPrefs::Set(keys::IndexGiftTiket(g, kSeason), g <= ticketWaiting ? 0 : 1);
  }
}

// The menu is loaded once and stays up through all cases, so the badges have to follow the store
// while running, not only at the start.
TEST_F(Menu, the_badges_count_waiting_gifts_within_a_frame_of_the_store_changing) {
  LoadMenu();
  struct Case {
    const char* name;
    int crowns;
    bool offer;
    int league, free, ticket;
    const char* leagueBadge;  // "" hidden
    const char* giftBadge;    // "" hidden
  };
  // At 0 crowns only gift 1 of each track is in reach: one free and one ticket gift make 2 with
  // the offer, and 1 without it. At 600 crowns all 60 are in reach, so the badge shows 60 + 60 =
  // 120 or, without the offer, 60. Ticket gifts alone then count for nothing. League gifts ignore
  // the crowns: all 18 count at 0.
  const Case cases[] = {
      {"nothing waits", 600, true, 0, 0, 0, "", ""},
      {"0 crowns reach gift 1 of each kind", 0, true, 2, 60, 60, "2", "2"},
      {"0 crowns without the season offer", 0, false, 18, 60, 60, "18", "1"},
      {"600 crowns reach gifts 1-60", 600, true, 0, 60, 60, "", "120"},
      {"600 crowns without the season offer", 600, false, 0, 60, 60, "", "60"},
      {"tickets alone without the offer", 600, false, 0, 0, 60, "", ""},
  };
  for (const Case& c : cases) {
    In([&] {
      StoreGifts(c.league, c.free, c.ticket);
      SecurePlayerPrefs::Set(keys::NumberCrown(kSeason), c.crowns);
      if (c.offer) {
        SecurePlayerPrefs::Mark(keys::SeasonOffer(kSeason));
      } else {
        SecurePlayerPrefs::Delete(keys::SeasonOffer(kSeason));
      }
    });
    // A single frame is all the menu gets to notice the change.
    Run(kFrame);
    EXPECT_EQ(Shown("gift2s"), *c.leagueBadge != '\0') << c.name;
    // The label can only be read while its badge shows, so the number is compared just in the
    // cases that expect one.
    if (*c.leagueBadge != '\0') {
      EXPECT_EQ(TextOf("number_gift"), c.leagueBadge) << c.name;
    }
    EXPECT_EQ(Shown("gift_badge"), *c.giftBadge != '\0') << c.name;
    if (*c.giftBadge != '\0') {
      EXPECT_EQ(TextOf("number_gifts"), c.giftBadge) << c.name;
    }
    // The gift animation goes with the crown track badge; waiting league gifts alone do not start
    // it.
    EXPECT_EQ(MenuComponent().animation_guft->GetBool("mode"), *c.giftBadge != '\0') << c.name;
  }
}

TEST_F(Menu, the_header_follows_the_store_and_the_name_turns_gold_with_the_season_offer) {
  LoadMenu();
  In([] {
    SecurePlayerPrefs::Set(keys::Coins(), 1234567);
    SecurePlayerPrefs::Set(keys::Gems(), 980);
    SecurePlayerPrefs::Set(keys::Username(), "کیوان 98");
    SecurePlayerPrefs::Set(keys::ChampValue(kSeason), 2500);
  });
  // One frame carries the four stored values into the header; the numbers are expected with
  // thousands separators.
  Run(kFrame);
  EXPECT_EQ(TextOf("gold_value"), "1,234,567");
  EXPECT_EQ(TextOf("gem_value"), "980");
  // These labels are read through the menu component's own pointers, so the check does not depend
  // on finding the objects by name while the shop is closed.
  EXPECT_EQ(MenuComponent().gold_value2->text, "1,234,567") << "the shop's own counts";
  EXPECT_EQ(MenuComponent().gem_value2->text, "980");
  EXPECT_EQ(TextOf("username_text"), "کیوان 98");
  EXPECT_EQ(MenuComponent().champ_value->text, "2,500");
  // The colour is copied before the offer is marked. Nothing else is stored between the two
  // readings, so the change from white to gold comes from the offer alone.
  const Color plain = Object("username_text")->GetComponent<Text>()->style.color;
  EXPECT_EQ((std::array{plain.r8(), plain.g8(), plain.b8()}), (std::array<std::uint8_t, 3>{255, 255, 255}));
  In([] { SecurePlayerPrefs::Mark(keys::SeasonOffer(kSeason)); });
  Run(kFrame);
  const Color offer = Object("username_text")->GetComponent<Text>()->style.color;
  EXPECT_EQ((std::array{offer.r8(), offer.g8(), offer.b8()}), (std::array<std::uint8_t, 3>{255, 235, 4}));

  EXPECT_FALSE(Shown("tekrari_user"));
  // The flags are set straight on the component, without a back-end reply. Each one controls its
  // own notice, and clearing the first must hide its notice while the second appears.
  MenuComponent().hasTriedDuplicateUsername = true;
  Run(kFrame);
  EXPECT_TRUE(Shown("tekrari_user"));
  EXPECT_FALSE(Shown("tekrari_user2"));
  MenuComponent().hasTriedDuplicateUsername = false;
  MenuComponent().newUsernameExists = true;
  Run(kFrame);
  EXPECT_FALSE(Shown("tekrari_user"));
  EXPECT_TRUE(Shown("tekrari_user2"));
}

TEST_F(Menu, starting_clears_the_match_mark_and_shows_the_missing_opponent_notice_once) {
  // Both marks are stored before the menu loads, because it is the menu's start that reads and
  // removes them.
  In([] {
    SecurePlayerPrefs::Mark(keys::InGameOnline());
    SecurePlayerPrefs::Mark(keys::OppentNull());
  });
  LoadMenu();
  EXPECT_TRUE(Shown("null_pl"));
  In([] {
    EXPECT_FALSE(SecurePlayerPrefs::Has(keys::InGameOnline()));
    EXPECT_FALSE(SecurePlayerPrefs::Has(keys::OppentNull()));
    EXPECT_EQ(SecurePlayerPrefs::Get(keys::ChampValue(kSeason)), 0);
    // Has is checked next to Get so that a stored 0 is told apart from a key that was not written.
    EXPECT_TRUE(SecurePlayerPrefs::Has(keys::ChampValue(kSeason))) << "the cups are written at 0";
  });
  // The second start uses the same folder, so the notice staying away shows that its mark was
  // really removed from the saved state.
  Restart();
  LoadMenu();
  EXPECT_FALSE(Shown("null_pl"));
}

TEST_F(Menu, the_account_button_gives_a_guest_the_sign_up_and_a_registered_player_the_other_panel) {
  // A stored 1 makes the player a guest and 0 a registered one. The restart in each round builds
  // the menu again with the new value.
  for (const int fake : {1, 0}) {
    In([fake] { SecurePlayerPrefs::Set(keys::FakeUsername(), fake); });
    Restart();
    LoadMenu();
    EXPECT_EQ(Shown("FullProfileSenderV2"), fake == 0) << "the profile senders run for a registered player";
    Press("save_acc_button");
    Run(kFrame);
    EXPECT_EQ(Shown("save_accant"), fake == 1) << fake;
    EXPECT_EQ(Shown("nulluser"), fake == 0) << fake;
  }
}

TEST_F(Menu, leaving_the_account_keeps_only_the_login_mark_and_the_help_step_then_restarts) {
  // The values cover the account, the season's progress and the plain settings, so a group left
  // out when leaving would be noticed.
  In([] {
    SecurePlayerPrefs::Set(keys::FakeUsername(), 0);
    SecurePlayerPrefs::Set(keys::Coins(), 900);
    SecurePlayerPrefs::Set(keys::SessionToken(), "token-of-sara");
    SecurePlayerPrefs::Mark(keys::League(2, kSeason));
    PlayerPrefs::Set(plain_settings::MusicValue(), 0.5f);
    PlayerPrefs::Set(plain_settings::SelectHelp(), 2);
  });
  LoadMenu();
  Press("save_acc_button");
  Run(kFrame);
  Press("exit_account");
  // No frame is run between the press and these checks, so the clearing has to happen within the
  // press itself.
  In([] {
    EXPECT_TRUE(SecurePlayerPrefs::Has(keys::OneTimeLogin()));
    EXPECT_FALSE(SecurePlayerPrefs::Has(keys::Username()));
    EXPECT_FALSE(SecurePlayerPrefs::Has(keys::FakeUsername()));
    EXPECT_FALSE(SecurePlayerPrefs::Has(keys::Coins()));
    EXPECT_FALSE(SecurePlayerPrefs::Has(keys::SessionToken()));
    EXPECT_FALSE(SecurePlayerPrefs::Has(keys::SeasonNumber()));
    EXPECT_FALSE(SecurePlayerPrefs::Has(keys::League(2, kSeason)));
    EXPECT_FALSE(PlayerPrefs::Has(plain_settings::MusicValue()));
    // The stored 2 does not survive as it was: after leaving, the help step reads 4.
    EXPECT_EQ(PlayerPrefs::Get(plain_settings::SelectHelp()), 4);
  });
  EXPECT_TRUE(Shown("load_game_2")) << "the cover shows until the start scene comes";
  // Two frames let the scene change take effect. The check only asks that the menu is no longer
  // the active scene.
  Run(2 * kFrame);
  EXPECT_NE(In([] { return SceneManager::GetActiveScene().name(); }), kMenuSceneName);
}

TEST_F(Menu, the_searching_caption_starts_after_a_second_and_adds_a_dot_every_half_second) {
  LoadMenu();
  // LoadMenu has already run 0.25 s, so this first sample falls at about 0.9 s, shortly before the
  // caption's first beat. The next ones come at about 1.4 s, 1.9 s and so on, which keeps each
  // sample between two changes.
  Run(0.75f - 2 * kFrame);
  std::vector<std::string> seen{MenuComponent().matching1->text};
  for (int beat = 0; beat < 5; ++beat) {
    Run(0.5f);
    seen.push_back(MenuComponent().matching1->text);
  }
  // The caption starts with one dot and the first beat sets one dot again, hence the equal first
  // two entries. After three dots it goes back to one.
  EXPECT_EQ(seen, (std::vector<std::string>{"جستجوی حریف .", "جستجوی حریف .", "جستجوی حریف ..",
                                            "جستجوی حریف ...", "جستجوی حریف .", "جستجوی حریف .."}));
}

TEST_F(Menu, each_panel_opens_and_closes_after_its_real_time_delay_and_the_menu_steps_aside) {
  struct Case {
    const char* open;
    const char* panel;
    float openDelay;
    const char* close;
    float closeDelay;
    // A pointer to member names the panel's animator without an object, so the table can be built
    // before the menu is loaded; `opening.*c.animator` reads it later.
    Animator* opening_animation::*animator;
  };
  const Case cases[] = {
      {"players_button", "CardScreen", 0.6f, "close_players", 0.5f, &opening_animation::players_anim},
      {"liges_button", "LadderScreen", 0.6f, "close_liges", 0.6f, &opening_animation::liges_anim},
      {"gift_golden_tiket_button", "CrownTrackScreen", 0.6f, "close_gift_golden_tiket", 0.6f,
       &opening_animation::gift_golden_tiket_animation},
      {"shop_button", "Canvas4", 0.6f, "CoinShopClose", 0.5f, &opening_animation::shop_anim},
      {"play_online", "matching", 0.6f, "cancel_matching", 0.6f, &opening_animation::matching_anim},
  };
  LoadMenu();
  // Half a second passes before the first press, so the menu has had time to start.
  Run(0.5f);
  for (const Case& c : cases) {
    opening_animation& opening = Opening();
    Press(c.open);
    // The two runs bracket the delay: with 0.6 s the panel must be hidden at 0.5 s and shown at
    // 0.7 s.
    Run(c.openDelay - 0.1f);
    EXPECT_FALSE(Shown(c.panel)) << c.panel << " waits for the menu to leave";
    // The menu already moves aside during the wait, before the panel is there.
    EXPECT_EQ(Mode(opening.canvas2), 1) << c.panel;
    Run(0.2f);
    EXPECT_TRUE(Shown(c.panel)) << c.panel;
    EXPECT_EQ(Mode(opening.*c.animator), 0) << c.panel;
    // The crown track is the one panel in this table that hides the user object while open.
    EXPECT_EQ(Shown("user_obj"), std::string(c.panel) != "CrownTrackScreen") << c.panel;
    // The flag is required for the shop only; for the other panels this line passes whatever its
    // value.
    EXPECT_TRUE(opening.shop_opened || std::string(c.panel) != "Canvas4");
    Run(0.5f);
    Press(c.close);
    // Closing is bracketed in the same way: with 0.5 s the panel must still show at 0.4 s, its
    // animator already at 1, and be gone at 0.6 s.
    Run(c.closeDelay - 0.1f);
    EXPECT_TRUE(Shown(c.panel)) << c.panel << " leaves first";
    EXPECT_EQ(Mode(opening.*c.animator), 1) << c.panel;
    Run(0.2f);
    EXPECT_FALSE(Shown(c.panel)) << c.panel;
    EXPECT_EQ(Mode(opening.canvas2), 0) << c.panel;
    EXPECT_TRUE(Shown("user_obj")) << c.panel;
    // Leaves time for the menu to come back before the next panel's button is pressed.
    Run(0.5f);
  }
}

TEST_F(Menu, the_shop_opens_from_an_open_panel_without_bringing_the_menu_back) {
  LoadMenu();
  Press("players_button");
  // One second is well past the 0.6 s opening delay, so the card screen is open when the shop is
  // asked for.
  Run(1);
  Opening().open_shop_whith_ui();
  // The swap is expected between 0.55 s and 0.65 s: the old panel still shows at the first check,
  // and at the second it is gone and the shop is up.
  Run(0.55f);
  EXPECT_TRUE(Shown("CardScreen"));
  Run(0.1f);
  EXPECT_FALSE(Shown("CardScreen"));
  EXPECT_TRUE(Shown("Canvas4"));
  EXPECT_EQ(Mode(Opening().shop_anim), 0);
  EXPECT_EQ(Mode(Opening().canvas2), 1) << "the menu stays aside under the shop";
}

TEST_F(Menu, the_links_open_the_store_and_social_pages_and_myket_falls_back_to_its_web_page) {
  LoadMenu();
  Press("telegram");
  Press("OpenBazaarComments");
  ASSERT_EQ(opened_.size(), 2u);
  // Compared with the default settings, since the fixture does not override any link.
  EXPECT_EQ(opened_[0].url, LinkSettings{}.telegramPage);
  EXPECT_EQ(opened_[1].intent.action, "android.intent.action.EDIT");
  EXPECT_EQ(opened_[1].intent.data, "bazaar://details?id=com.zelvaro.game&showAllReviews=true");
  EXPECT_EQ(opened_[1].intent.package, "com.farsitel.bazaar");
  // Emptied so that the counts below cover only the calls that follow.
  opened_.clear();
  In([this] { MenuComponent().OpenMyketPage(); });
  ASSERT_EQ(opened_.size(), 1u) << "no fallback while the store app answers";
  EXPECT_EQ(opened_[0].url, "myket://details?id=com.zelvaro.game");
  opened_.clear();
  // Now every link fails: the store link is recorded, its failure leads to the web page, and the
  // web page fails too. The count of 2 shows that the chain ends there.
  opener_->failing = true;
  In([this] { MenuComponent().OpenMyketPage(); });
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_EQ(opened_[1].url, "https://myket.ir/app/com.zelvaro.game");
}

// Coins and gems a reward pays fly to the header's own counters, wherever the header stands.
TEST_F(Menu, reward_icons_fly_to_the_header_s_coin_and_gem_counters) {
  LoadMenu();
  Run(2);  // the header has come in
  for (const auto& [kind, counter] : {std::pair{"coin", "gold_valueIcon"}, std::pair{"gem", "gem_valueIcon"}}) {
    SCOPED_TRACE(kind);
    // Both managers are cast to their shared base, so one variable serves the coin and the gem
    // round and the checks below are the same.
    IconAnimator* icons = In([&] {
      return std::string(kind) == "coin" ? static_cast<IconAnimator*>(FindObjectOfType<CoinsManager>())
                                         : static_cast<IconAnimator*>(FindObjectOfType<GemssManager>());
    });
    ASSERT_NE(icons, nullptr);
    // Laid out as a drawn frame lays it out (a headless step does not).
    const Result<RectF> rect = ui::ScreenRectOf(*app_, counter);
    ASSERT_TRUE(rect.ok()) << rect.error().message;
    Run(kFrame);
    // Three icons are sent and 1.2 s is allowed for them to land; a longer flight would leave the
    // count below 3.
    In([&] { icons->AddCoinsFromScreen(kRewardIconsFrom, 3); });
    Run(1.2f);
    EXPECT_EQ(icons->Coins(), 3) << "every icon arrived";
    // The target is a world position and the counter's rectangle is in screen pixels, so the
    // camera converts it before the two are compared, to within 2 pixels.
    const Vector3 landed = In([&] { return Camera::main()->WorldToScreenPoint(icons->targetPosition); });
    EXPECT_NEAR(landed.x, rect.value().center().x, 2);
    EXPECT_NEAR(landed.y, rect.value().center().y, 2);
  }
}

}  // namespace
}  // namespace zelvaro

// The road's faults on the manual clock, against a stand-in back-end on loopback: the scenes as
// the client builds them, stepped frame by frame; widgets pressed by name.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <unistd.h>

#include "account/ClientSettings.h"
#include "common/base/Log.h"
#include "common/wire/Endpoints.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/http/AppHttpClient.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "matchmaking/MatchPortFetcher.h"
#include "matchmaking/WeakConnectionChecker.h"
#include "matchmaking/manager_load_game2.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PressByName.h"
#include "engine/ui/Slider.h"
#include "shell/GlobalFlagFetcher.h"
#include "shell/manager_load_game4.h"
#include "scenes/RoadScenes.h"
#include "scenes/SceneCatalogue.h"
#include "tests/scenes/FakeBackend.h"

namespace zelvaro {
namespace {

namespace keys = saved_state;
using testing::FakeBackend;
using testing::FormField;
using testing::LoopbackRequest;
using testing::LoopbackResponse;

// Game seconds per frame, 20 frames to the second: Run(9) steps about 180 frames however long they
// take in real time.
constexpr float kFrame = 0.05f;

// One app, one fake back-end and one data folder for each test. The folder name carries the
// process id and the test's name, so tests running side by side do not share saved state. The
// members are initialised before the constructor body, which matters because Restart() already
// needs the folder and the back-end's address.
class RoadFaults : public ::testing::Test {
 protected:
  RoadFaults()
      : folder_(std::filesystem::temp_directory_path() /
                ("zelvaro-faults-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(folder_);
    RegisterScenes();
    RegisterRoadScenes();
    Restart();
  }
  // A new start of the app on the same data directory (the old one saves as it quits).
  void Restart() {
    // The step after Quit gives the app a frame in which to finish quitting before it is
    // destroyed. On the first call, from the constructor, there is no app yet and this is skipped.
    if (app_ != nullptr) app_->Quit(0), app_->Step(kFrame);
    // The old app must be gone before a new one opens the same folder. The back-end is kept, so
    // its answers and its list of received requests carry over a restart.
    app_.reset();
    AppSettings settings;
    settings.dataDirectory = folder_.string();
    app_ = std::make_unique<App>(settings);
    ClientSettings client;
    client.backend = backend_.Url();
    // The three lookup ports are the same fake server, so a port lookup reaches it whichever entry
    // the client picks.
    client.portLookupPorts = {backend_.port(), backend_.port(), backend_.port()};
    // Put in place before a scene is loaded, so scene code that asks for the settings finds the
    // loopback addresses.
    app_->EmplaceService<ClientSettings>(client);
  }
  ~RoadFaults() override {
    app_.reset();
    std::filesystem::remove_all(folder_);
  }

  // Runs a call with this test's app as the current one, which the static scene, object and store
  // functions need. The plain auto return type drops references, so the caller gets a copy that
  // outlives the scope. A gtest ASSERT inside the call leaves just the lambda, not the test.
  template <typename Call>
  auto In(Call call) {
    App::Scope scope(*app_);
    return call();
  }
  void Load(const char* scene) {
    In([&] { SceneManager::LoadScene(scene); });
  }
  // Frames of the manual clock; loopback answers get a moment to arrive before each. With
  // settle_, every request in flight ends before the next frame (up to 200 ms of real time), so
  // a busy machine does not stretch the search windows a test counts.
  void Run(float seconds) {
    // Real waiting and game time are separate: a frame may wait for the network, yet it advances
    // the game by exactly kFrame. Run(kFrame) is therefore one frame and Run(kFrame * 2) two.
    for (float t = 0; t < seconds; t += kFrame) {
      HttpClient& http = AppHttpClient(*app_);
      http.WaitForActivity(std::chrono::milliseconds(2));
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
      // The deadline is needed because a request that stays open would otherwise hold this loop,
      // and the test with it, forever.
      while (settle_ && http.ActiveCount() > 0 && std::chrono::steady_clock::now() < end) {
        // Polled inside the app's scope because handling an answer can run scene code that looks
        // up objects or the store.
        In([&] { http.Poll(); });
        if (http.ActiveCount() > 0) http.WaitForActivity(std::chrono::milliseconds(2));
      }
      app_->Step(kFrame);
    }
  }
  // Runs until the predicate holds or the time is up; whether it held.
  template <typename Predicate>
  bool RunUntil(Predicate holds, float seconds) {
    // The predicate is checked before each frame and once more after the last. Something already
    // true succeeds without a frame, and something that becomes true in the final frame still
    // counts. It runs inside the app's scope, so it can call GameObject::Find directly.
    for (float t = 0; t < seconds; t += kFrame) {
      if (In(holds)) return true;
      Run(kFrame);
    }
    return In(holds);
  }
  std::string Active() {
    return In([] { return SceneManager::GetActiveScene().name(); });
  }
  bool Shown(const char* name) {
    return In([&] { return GameObject::Find(name) != nullptr; });
  }
  float Bar() {
    // A missing slider gives -1, which lies outside the 0 to 100 range and so cannot be mistaken
    // for a bar held at 75.
    return In([] {
      GameObject* slider = GameObject::Find("sliderr");
      return slider != nullptr ? slider->GetComponent<Slider>()->value() : -1.0f;
    });
  }
  void Type(const char* field, const std::string& text) {
    // The field must already exist, as neither lookup is checked for null: wait for its panel
    // before typing.
    In([&] { GameObject::Find(field)->GetComponent<InputField>()->SetText(text); });
  }
  // A registered player of this device, as after a login.
  void Registered(const std::string& name) {
    In([&] {
      // FakeUsername 0 marks a real account, where the guest test sets 1. The token is built from
      // the name, "token-of-sara" for sara, so a test can recognise it in an Authorization header.
      // Call this before loading a scene that reads the store.
      SecurePlayerPrefs::Mark(keys::OneTimeLogin());
      SecurePlayerPrefs::Set(keys::Username(), name);
      SecurePlayerPrefs::Set(keys::FakeUsername(), 0);
      SecurePlayerPrefs::Set(keys::SessionToken(), "token-of-" + name);
    });
  }

  std::filesystem::path folder_;
  bool settle_ = false;
  FakeBackend backend_;
  std::unique_ptr<App> app_;
};

// Builds the JSON of a successful login; steps {1, 2, 3, 4} become [1,2,3,4] and an empty vector
// becomes []. The steps go under league2_steps whatever league is passed, and the season is fixed
// at 3, which is why the checks ask for LeagueStep(2, step, 3). The name is inserted unescaped, so
// it must hold no quotes or backslashes.
std::string LoginAnswer(const std::string& name, int league, const std::vector<int>& steps) {
  std::string list;
  for (int step : steps) list += (list.empty() ? "" : ",") + std::to_string(step);
  return R"({"status":"success","season_number":3,"token":"fresh-token","profile":{"username":")" +
         name + R"(","coins":900},"seasonal":{"league":)" + std::to_string(league) +
         R"(,"league2_steps":[)" + list + "]}}";
}

TEST_F(RoadFaults, a_backend_down_at_boot_holds_the_bar_at_three_quarters_until_it_is_back) {
  backend_.OnJson(endpoints::kPing, "down", 503);
  Load(kStartSceneName);
  Run(9);
  EXPECT_EQ(Active(), kBootSceneName);
  EXPECT_FLOAT_EQ(Bar(), 75);
  EXPECT_TRUE(Shown("DisconnectedPanel"));
  // Replacing the answer on the running back-end plays the recovery: the same app gets it from a
  // later ping, with no reload.
  backend_.OnJson(endpoints::kPing, "ok\n");
  ASSERT_TRUE(RunUntil([] { return WeakConnectionChecker::IsConnected(); }, 4));
  // The boot may already have moved on to the menu by the time the connection is reported, so the
  // panel is checked just while the boot scene is still active.
  if (Active() == kBootSceneName) {
    EXPECT_TRUE(Shown("DisconnectedPanel")) << "the panel stays after the first failure";
  }
  EXPECT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name() == kMenuSceneName; }, 6));
}

TEST_F(RoadFaults, maintenance_holds_the_boot_with_its_panel_and_lets_it_go_when_switched_off) {
  backend_.OnJson(endpoints::kMaintenance, R"({"enabled":true})");
  Load(kStartSceneName);
  Run(9);
  EXPECT_EQ(Active(), kBootSceneName);
  EXPECT_TRUE(Shown("tamir"));
  EXPECT_TRUE(Shown("SimpleWebView"));
  EXPECT_LE(Bar(), 75);
  backend_.OnJson(endpoints::kMaintenance, R"({"enabled":false})");
  // The limit leaves time for the flag to be asked for again and for the rest of the bar to fill.
  EXPECT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name() == kMenuSceneName; }, 13));
}

TEST_F(RoadFaults, a_newer_version_shows_the_update_notice_and_the_same_one_hides_it) {
  // checkEnabled is true in both answers, so the version alone makes the difference: 1.0.1 raises
  // the notice and 1.0.0 does not.
  backend_.OnJson(endpoints::kVersion, R"({"version":"1.0.1","checkEnabled":true})");
  Load(kBootSceneName);
  EXPECT_TRUE(RunUntil([] { return GameObject::Find("update") != nullptr; }, 2));
  Load(kBootSceneName);
  // No frame runs between the reload and this change, so the rebuilt scene is stepped with the new
  // answer in place.
  backend_.OnJson(endpoints::kVersion, R"({"version":"1.0.0","checkEnabled":true})");
  Run(2);
  EXPECT_FALSE(Shown("update"));
}

TEST_F(RoadFaults, a_wrong_password_or_an_unknown_user_shows_its_notice_and_keeps_the_store) {
  // The one-time login mark without a saved username is what makes the boot stop at the login
  // panel. With an empty store, as in the first test, it goes on to the menu.
  In([] { SecurePlayerPrefs::Mark(keys::OneTimeLogin()); });
  Load(kStartSceneName);
  ASSERT_TRUE(RunUntil([] { return GameObject::Find("load_acount") != nullptr; }, 9));
  EXPECT_FALSE(Shown("loading_bar")) << "the login panel takes the bar's place";
  struct Case {
    const char* code;
    const char* notice;
  };
  // Both cases run in the same loaded scene, so the second also shows that the panel still takes a
  // login after a refused one.
  for (const Case& c : {Case{"wrong_password", "wrong_pass"}, Case{"username_not_found", "wrong_user"}}) {
    backend_.OnJson(endpoints::kLoginProfile,
                    std::string(R"({"status":"error","error_code":")") + c.code + R"("})");
    Type("_username", "sara");
    Type("_pass", "not-it");
    ASSERT_TRUE(ui::Press(*app_, "load_acount").ok());
    EXPECT_TRUE(RunUntil([&] { return GameObject::Find(c.notice) != nullptr; }, 2)) << c.code;
    // A refused login must not write the typed name, or the next start would find a username that
    // was not accepted.
    In([] { EXPECT_FALSE(SecurePlayerPrefs::Has(keys::Username())); });
  }
  EXPECT_EQ(Active(), kBootSceneName);
}

TEST_F(RoadFaults, an_abandoned_match_costs_its_step_at_the_next_restore_and_only_once) {
  Registered("sara");
  // The mark left set is what a match broken off by closing the app looks like at the next start.
  In([] { SecurePlayerPrefs::Mark(keys::InGameOnline()); });
  backend_.OnJson(endpoints::kLoginProfile, LoginAnswer("sara", 2, {1, 2, 3, 4}));
  Load(kStartSceneName);
  ASSERT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name() == kMenuSceneName; }, 12));
  In([] {
    // The back-end grants steps 1 to 4 of league 2 in season 3. The highest, 4, is taken away and
    // 3 stays. The mark is cleared along with it, which is what keeps the next restore from
    // charging again.
    EXPECT_FALSE(SecurePlayerPrefs::Has(keys::LeagueStep(2, 4, 3)));
    EXPECT_TRUE(SecurePlayerPrefs::Has(keys::LeagueStep(2, 3, 3)));
    EXPECT_FALSE(SecurePlayerPrefs::Has(keys::InGameOnline()));
    EXPECT_EQ(SecurePlayerPrefs::Get(keys::SessionToken()), "fresh-token");
  });
  // The first restore still carries the old token, since the fresh one comes with its answer. The
  // password goes out empty because the token identifies the player.
  const auto restore = backend_.RequestsTo(endpoints::kLoginProfile).front();
  EXPECT_EQ(restore.Header("Authorization").value_or(""), "Bearer token-of-sara");
  EXPECT_EQ(restore.body, R"({"username":"sara","password":""})");

  // The data folder survives but the mark is gone. The back-end grants the same four steps again,
  // so step 4 must now stay; two requests in total means one restore per start.
  Restart();
  Load(kStartSceneName);
  ASSERT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name() == kMenuSceneName; }, 12));
  EXPECT_EQ(backend_.RequestsTo(endpoints::kLoginProfile).size(), 2u);
  In([] { EXPECT_TRUE(SecurePlayerPrefs::Has(keys::LeagueStep(2, 4, 3))) << "taken once only"; });
}

TEST_F(RoadFaults, the_same_account_on_another_device_shows_the_duplicate_panel_and_freezes_once) {
  Registered("sara");
  backend_.OnJson(endpoints::kSessionCheck, R"({"status":"OK","duplicate":true,"activeCount":2})");
  // Created before the scene is loaded, so that the count covers what is logged from its first
  // frame on.
  LogCapture log;
  Load(kMenuSceneName);
  ASSERT_TRUE(RunUntil([] { return GameObject::Find("duplicateLoginPanel") != nullptr; }, 2));
  EXPECT_FLOAT_EQ(In([] { return Time::timeScale(); }), 0);
  // Another second of frames, about 20, runs after the freeze. A check that fired again would log
  // the line a second time.
  Run(1);
  EXPECT_EQ(log.Count("Duplicate login detected! Active devices: 2"), 1u);
  const auto heartbeat = backend_.RequestsTo(endpoints::kSessionCheck).front();
  EXPECT_EQ(FormField(heartbeat.body, "username"), "sara");
  EXPECT_EQ(heartbeat.Header("Authorization").value_or(""), "Bearer token-of-sara");
}

TEST_F(RoadFaults, a_guest_without_a_session_sends_no_heartbeat) {
  // A guest has a username but no session token, and it is the token that a heartbeat needs. The
  // two seconds run below match the limit within which a registered player's duplicate panel has
  // to appear.
  In([] {
    SecurePlayerPrefs::Set(keys::Username(), "guest-7");
    SecurePlayerPrefs::Set(keys::FakeUsername(), 1);
  });
  LogCapture log;
  Load(kMenuSceneName);
  Run(2);
  EXPECT_TRUE(backend_.RequestsTo(endpoints::kSessionCheck).empty());
  EXPECT_EQ(log.Count("[SingleDeviceSessionManager] Error"), 0u);
}

TEST_F(RoadFaults, an_opponent_who_never_arrives_brings_the_menu_back_with_its_notice) {
  Registered("sara");
  // These are the values the menu hands over when a match is found, written by hand so that the
  // loading scene can be entered directly.
  In([] {
    SecurePlayerPrefs::Set(keys::MmTicket(), "ticket0123456789");
    SecurePlayerPrefs::Set(keys::MmLeague(), 1);
    PlayerPrefs::Set(plain_settings::MatchIdOnline(), 5);
  });
  backend_.OnJson(endpoints::kSceneReady, R"({"bothReady":false})");
  backend_.OnJson(endpoints::kMatchPort, R"({"port":7123})");
  Load(kMatchLoadingSceneName);
  // After 3 s the scene must still be waiting, and within 8 more it must have given up, so the
  // wait has to end between about 3 and 11 s.
  Run(3);
  EXPECT_EQ(Active(), kMatchLoadingSceneName);
  ASSERT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name() == kMenuSceneName; }, 8));
  // Two more frames let the menu, which has just become active, start and put up its notice.
  Run(kFrame * 2);
  EXPECT_TRUE(Shown("null_pl"));
  In([] {
    EXPECT_FALSE(SecurePlayerPrefs::Has(keys::OppentNull())) << "the notice is shown once";
    // The port is looked up and kept even though the opponent does not turn up.
    EXPECT_EQ(PlayerPrefs::Get(plain_settings::MatchPort()), 7123);
  });
  const auto ready = backend_.RequestsTo(endpoints::kSceneReady);
  ASSERT_GE(ready.size(), 3u);
  EXPECT_EQ(FormField(ready[0].body, "ticket"), "ticket0123456789");
  EXPECT_EQ(FormField(ready[0].body, "match_id"), "5");
  // The body is compared character by character, so the quoted id and the space after the colon
  // are part of what is expected.
  EXPECT_EQ(backend_.RequestsTo(endpoints::kMatchPort).front().body, R"({"match_id": "5"})");
}

TEST_F(RoadFaults, a_match_server_that_never_answers_brings_the_menu_back_with_a_notice) {
  In([] {
    // The match scene is loaded without matchmaking, so the role and port it needs are written
    // first. The port is a loopback one with no server listening, so the connection cannot
    // succeed.
    PlayerPrefs::Set(plain_settings::ChoisePlOnline(), "player1");
    PlayerPrefs::Set(plain_settings::MatchPort(), testing::LoopbackServer::UnusedPort());
  });
  Load("game_play2");
  ASSERT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name() == kMenuSceneName; }, 25));
  Run(kFrame * 2);
  EXPECT_TRUE(Shown("server_lost"));
}

// The search: leagues from the player's own in the fixed order, 5-second windows in the first
// pass and 2-second ones later, a withdrawal when a window runs out, one search per press, and
// a cancel that sends exactly one withdrawal of the held ticket.
TEST_F(RoadFaults, the_search_walks_the_leagues_in_windows_and_a_cancel_withdraws_the_held_ticket) {
  settle_ = true;
  Registered("sara");
  // The mark for league 2 in season 3 makes 2 the player's own league. The walk therefore starts
  // there and wraps round: 2, 3, 4, 1.
  In([] {
    SecurePlayerPrefs::Set(keys::SeasonNumber(), 3);
    SecurePlayerPrefs::Mark(keys::League(2, 3));
  });
  // Atomic because the handler may run on a thread other than the test's. A ticket carries its
  // number and league: the first join, for league 2, gets "t1L2" and the fourth, for league 1,
  // gets "t4L1".
  std::atomic<int> tickets = 0;
  backend_.On(endpoints::kMatchmakingJoin, [&tickets](const LoopbackRequest& request) {
    return LoopbackResponse{.body = R"({"ticket":"t)" + std::to_string(++tickets) + "L" +
                                    FormField(request.body, "league") + R"("})"};
  });
  // This answer has no role, match id or join token, and the search goes on after it. The tests
  // that reach the loading scene send those fields too.
  backend_.OnJson(endpoints::kMatchmakingWait, R"({"matchStatus":"Matched"})");
  Load(kMenuSceneName);
  Run(1);
  ASSERT_TRUE(ui::Press(*app_, "play_online").ok());
  // The second press must not start a second search; its joins would break both the league order
  // and the limit of five below.
  ASSERT_TRUE(ui::Press(*app_, "play_online").ok());
  // The 20 s cover four windows of 5 s, with some room before and after. The room at the end is
  // why a fifth join is allowed.
  Run(1.2f + 20 + 0.5f);
  std::vector<std::string> leagues;
  for (const LoopbackRequest& join : backend_.RequestsTo(endpoints::kMatchmakingJoin)) {
    leagues.push_back(FormField(join.body, "league"));
  }
  // Has to stop the test when it fails, because taking the first four entries of a shorter list
  // would read past its end.
  ASSERT_GE(leagues.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(leagues.begin(), leagues.begin() + 4),
            (std::vector<std::string>{"2", "3", "4", "1"}));
  EXPECT_LE(leagues.size(), 5u) << "four windows of 5 s make the first pass";
  const auto joins = backend_.RequestsTo(endpoints::kMatchmakingJoin);
  // The first and fourth joins are for different leagues yet share one idempotency key: the key
  // belongs to the search, not to a single window.
  EXPECT_EQ(FormField(joins[0].body, "idempotency_key"), FormField(joins[3].body, "idempotency_key"));
  // The last join still holds its ticket, so there is one withdrawal fewer than joins: five joins
  // give four.
  EXPECT_EQ(backend_.RequestsTo(endpoints::kMatchmakingCancel).size(), leagues.size() - 1)
      << "each window that ran out withdrew its ticket";
  const std::size_t firstPassJoins = backend_.RequestsTo(endpoints::kMatchmakingJoin).size();
  Run(9);
  EXPECT_GE(backend_.RequestsTo(endpoints::kMatchmakingJoin).size(), firstPassJoins + 3)
      << "later windows are 2 s: 5-second ones would allow two joins in 9 s";

  const std::size_t cancelsBefore = backend_.RequestsTo(endpoints::kMatchmakingCancel).size();
  const auto joined = backend_.RequestsTo(endpoints::kMatchmakingJoin);
  const std::string heldLeague = FormField(joined.back().body, "league");
  // Rebuilds the ticket by the handler's own rule, where the number of joins so far is the number
  // of the last ticket. If the ninth join were for league 2, the held ticket would be "t9L2".
  const std::string heldTicket = "t" + std::to_string(joined.size()) + "L" + heldLeague;
  ASSERT_TRUE(ui::Press(*app_, "cancel_matching").ok());
  Run(1);
  const auto cancels = backend_.RequestsTo(endpoints::kMatchmakingCancel);
  ASSERT_EQ(cancels.size(), cancelsBefore + 1);
  EXPECT_EQ(FormField(cancels.back().body, "ticket"), heldTicket);
  EXPECT_EQ(FormField(cancels.back().body, "league"), heldLeague);
  const std::size_t joinsAfterCancel = backend_.RequestsTo(endpoints::kMatchmakingJoin).size();
  // Five seconds is longer than two of the later windows, so a search still running would have
  // joined again.
  Run(5);
  EXPECT_EQ(backend_.RequestsTo(endpoints::kMatchmakingJoin).size(), joinsAfterCancel);
  EXPECT_EQ(Active(), kMenuSceneName);
}

TEST_F(RoadFaults, a_match_found_hands_role_match_and_ticket_over_and_switches_to_the_loading_scene) {
  Registered("sara");
  backend_.OnJson(endpoints::kMatchmakingJoin, R"({"ticket":"abcdefgh12345"})");
  backend_.OnJson(endpoints::kMatchmakingWait,
                  R"({"matchStatus":"matched","playerRole":"player2","matchId":41,"joinToken":"jt"})");
  backend_.OnJson(endpoints::kSceneReady, R"({"bothReady":true})");
  backend_.OnJson(endpoints::kMatchPort, R"({"port":7011})");
  Load(kMenuSceneName);
  Run(1);
  ASSERT_TRUE(ui::Press(*app_, "play_online").ok());
  ASSERT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name() == kMatchLoadingSceneName; }, 4));
  // About six more frames give the menu time to finish unloading before it is looked up below.
  Run(0.3f);
  In([] {
    EXPECT_EQ(PlayerPrefs::Get(plain_settings::ChoisePlOnline()), "player2");
    EXPECT_EQ(PlayerPrefs::Get(plain_settings::MatchIdOnline()), 41);
    EXPECT_EQ(SecurePlayerPrefs::Get(keys::MmTicket()), "abcdefgh12345");
    // No league was marked for this player, so the search began in league 1.
    EXPECT_EQ(SecurePlayerPrefs::Get(keys::MmLeague()), 1);
    EXPECT_EQ(SceneManager::GetSceneByName(kMenuSceneName), nullptr) << "the menu is unloaded";
  });
  ASSERT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name() == "game_play2"; }, 8));
  In([] { EXPECT_EQ(PlayerPrefs::Get(plain_settings::MatchPort()), 7011); });
}

TEST_F(RoadFaults, leaving_the_menu_while_searching_withdraws_the_held_ticket_once) {
  Registered("sara");
  backend_.OnJson(endpoints::kMatchmakingJoin, R"({"ticket":"held1"})");
  backend_.OnJson(endpoints::kMatchmakingWait, R"({"matchStatus":"waiting"})");
  Load(kMenuSceneName);
  Run(1);
  ASSERT_TRUE(ui::Press(*app_, "play_online").ok());
  // A wait request is sent with a ticket in hand, so seeing one proves that the join was answered.
  // Unloading earlier could leave nothing to withdraw.
  ASSERT_TRUE(RunUntil([&] { return !backend_.RequestsTo(endpoints::kMatchmakingWait).empty(); }, 3));
  // The menu is taken away without pressing cancel, so the withdrawal has to come from the scene's
  // own teardown.
  In([] { SceneManager::UnloadSceneAsync(kMenuSceneName); });
  Run(1);
  const auto cancels = backend_.RequestsTo(endpoints::kMatchmakingCancel);
  ASSERT_EQ(cancels.size(), 1u);
  EXPECT_EQ(FormField(cancels[0].body, "ticket"), "held1");
  EXPECT_EQ(FormField(cancels[0].body, "player_id"), "sara");
  EXPECT_EQ(FormField(cancels[0].body, "league"), "1");
}

TEST_F(RoadFaults, the_second_readiness_mode_announces_arrival_polls_and_picks_its_match_scene) {
  Registered("sara");
  In([] {
    SecurePlayerPrefs::Set(keys::SelectMode(), 2);
    PlayerPrefs::Set(plain_settings::MatchIdOnline(), 5);
  });
  // One address serves both actions, told apart by the body. The arrival is answered with
  // bothArrived false, which forces the client to go on and poll.
  backend_.On(endpoints::kMatchingApi, [](const LoopbackRequest& request) {
    const bool arrival = request.body.find("scene_arrived") != std::string::npos;
    return LoopbackResponse{.body = arrival ? R"({"ok":true,"bothArrived":false})"
                                            : R"({"ok":true,"bothArrived":true,"status":"ready"})"};
  });
  backend_.OnJson(endpoints::kMatchPort, R"({"port":7123})");
  Load(kMatchLoadingSceneName);
  Run(5);
  const auto calls = backend_.RequestsTo(endpoints::kMatchingApi);
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0].body, R"({"action":"scene_arrived","username":"sara","matchId":5})");
  EXPECT_EQ(calls[1].body, R"({"action":"poll_scene","matchId":5})");
  EXPECT_EQ(calls[0].Header("Content-Type").value_or(""), "application/json; charset=utf-8");
  In([] {
    GameObject* fetcher = GameObject::Find("MatchPortFetcher");
    ASSERT_NE(fetcher, nullptr);
    auto* port = fetcher->GetComponent<MatchPortFetcher>();
    EXPECT_EQ(port->apiUrl, port->lookupUrls[0]);
    EXPECT_EQ(GameObject::Find("SceneSyncClient"), nullptr) << "the mode-1 client is off";
    auto* loading = GameObject::Find("Canvas")->GetComponent<manager_load_game2>();
    EXPECT_TRUE(loading->mode2BothReady);
    EXPECT_EQ(loading->targetScene, "game_play_on2");
  });
  // Readiness in this mode goes through the other address alone; a request here would mean that
  // both clients were running.
  EXPECT_TRUE(backend_.RequestsTo(endpoints::kSceneReady).empty());
}

TEST_F(RoadFaults, the_online_mode_is_kept_and_picks_the_other_match_scene) {
  Registered("sara");
  backend_.OnJson(endpoints::kOnlineMode, R"({"game_online_mode":1})");
  backend_.OnJson(endpoints::kMatchmakingJoin, R"({"ticket":"abcdefgh12345"})");
  backend_.OnJson(endpoints::kMatchmakingWait,
                  R"({"matchStatus":"matched","playerRole":"player1","matchId":9,"joinToken":"jt"})");
  backend_.OnJson(endpoints::kSceneReady, R"({"bothReady":true})");
  backend_.OnJson(endpoints::kMatchPort, R"({"port":7011})");
  LogCapture log;
  Load(kMenuSceneName);
  Run(1);
  // The mode has to be stored before play is pressed, because it decides which match scene
  // follows: 1 leads to game_play2_2, where the earlier match test ends in game_play2.
  In([] { EXPECT_EQ(SecurePlayerPrefs::Get(keys::GameOnlineMode()), 1); });
  EXPECT_EQ(log.Count("[OnlineModeSync] Updated game_online_mode to: 1"), 1u);
  Run(5);
  EXPECT_EQ(log.Count("[OnlineModeSync] Updated"), 1u) << "the same mode again writes nothing";
  ASSERT_TRUE(ui::Press(*app_, "play_online").ok());
  EXPECT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name() == "game_play2_2"; }, 12));
}

// The second loading screen: held at three quarters with its panel while maintenance is on,
// then on to the menu.
TEST_F(RoadFaults, the_second_loading_screen_holds_for_maintenance_and_then_opens_the_menu) {
  // Builds a small version of the screen with the fields this test needs. The object names matter,
  // since Bar() and Shown() look them up, and a maximum of 100 makes 75 read as three quarters.
  SceneManager::Register("load_game4", [](Scene& scene) {
    GameObject* canvas = GameObject::Create("Canvas", scene);
    auto* loading = canvas->AddComponent<manager_load_game4>();
    loading->sliderr = GameObject::Create("sliderr", canvas)->AddComponent<Slider>();
    loading->sliderr->maxValue = 100;
    loading->tamir = GameObject::Create("tamir", canvas);
    loading->SimpleWebView = GameObject::Create("SimpleWebView", canvas);
  });
  Registered("sara");
  // The flag is set directly, so this test needs no maintenance answer from the back-end. Clearing
  // it later must release the same loaded screen.
  In([] { GlobalFlagFetcher::SetFlag(true); });
  Load("load_game4");
  Run(5);
  EXPECT_EQ(Active(), "load_game4");
  EXPECT_FLOAT_EQ(Bar(), 75);
  EXPECT_TRUE(Shown("tamir"));
  In([] { GlobalFlagFetcher::SetFlag(false); });
  EXPECT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name() == kMenuSceneName; }, 3));
}

}  // namespace
}  // namespace zelvaro

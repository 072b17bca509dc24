// The menu tour: in-process on the manual clock against a stand-in back-end (every stop passes;
// a stop that fails is named), and as players run it: the client program under xvfb-run with
// pictures, against a real back-end process on loopback.
#include <gtest/gtest.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "account/ClientSettings.h"
#include "common/http/HttpClient.h"
#include "common/wire/Endpoints.h"
#include "engine/App.h"
#include "engine/http/AppHttpClient.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "scenes/MenuTour.h"
#include "scenes/RoadScenes.h"
#include "scenes/SceneCatalogue.h"
#include "tests/scenes/FakeBackend.h"
#include "tests/support/LoopbackServer.h"

// The caller's environment, handed on to the spawned programs so that they see the same PATH and
// other variables.
extern char** environ;

namespace zelvaro {
namespace {

namespace fs = std::filesystem;

// The process id keeps runs at the same time apart. Removing the folder first clears what a run
// with the same id may have left.
fs::path Folder(const char* what) {
  const fs::path folder = fs::temp_directory_path() / ("zelvaro-tour-" + std::to_string(getpid()) + "-" + what);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// Sets up an app, a fake back-end and the hooks, but writes no account, so a tour starts as a
// guest unless the test's stop function stores a player.
class InProcessTour : public ::testing::Test {
 protected:
  InProcessTour() : folder_(Folder("in-process")) {
    RegisterScenes();
    RegisterRoadScenes();
    AppSettings settings;
    settings.dataDirectory = (folder_ / "data").string();
    app_ = std::make_unique<App>(settings);
    ClientSettings client;
    client.backend = backend_.Url();
    // All three lookup ports lead to the fake back-end, so the port lookup stays on loopback too.
    client.portLookupPorts = {backend_.port(), backend_.port(), backend_.port()};
    app_->EmplaceService<ClientSettings>(client);
    // Between frames the tour waits up to a millisecond of real time for replies. Without it the
    // manual clock could run through a stop before the loopback server has answered.
    hooks_.betweenFrames = [this] { AppHttpClient(*app_).WaitForActivity(std::chrono::milliseconds(1)); };
  }
  ~InProcessTour() override {
    app_.reset();
    fs::remove_all(folder_);
  }
  fs::path folder_;
  testing::FakeBackend backend_;
  std::unique_ptr<App> app_;
  TourHooks hooks_;
};

TEST_F(InProcessTour, a_guest_s_tour_opens_checks_and_closes_every_panel) {
  std::vector<std::string> pictured;
  // Stands in for taking a picture: it notes the stop's name and reports success, so the list
  // shows which stops were reached and in what order.
  hooks_.picture = [&pictured](const std::string& stop) {
    pictured.push_back(stop);
    return Result<void>();
  };
  const Result<void> toured = RunMenuTour(*app_, hooks_);
  ASSERT_TRUE(toured.ok()) << toured.error().message;
  EXPECT_EQ(pictured, (std::vector<std::string>{"menu_main", "CardScreen", "LadderScreen", "CrownTrackScreen",
                                                "Canvas4", "matching", "save_accant", "profile", "leaderboard",
                                                "set_username"}));
}

// A registered player's account panel leads on to the rename panel, and the friends button opens
// the list instead of the sign-up prompt.
TEST_F(InProcessTour, a_registered_player_s_tour_adds_the_account_and_rename_panels) {
  std::vector<std::string> pictured;
  hooks_.picture = [&pictured](const std::string& stop) {
    pictured.push_back(stop);
    return Result<void>();
  };
  // The tour calls this function itself, which lets it write to the store of the app being toured.
  // The account is written before the stop table is asked for, so the table can depend on it.
  const auto registered = [] {
    SecurePlayerPrefs::Set(saved_state::FakeUsername(), 0);
    SecurePlayerPrefs::Set(saved_state::Username(), "سارا");
    return MenuTourStops();
  };
  const Result<void> toured = RunMenuTour(*app_, hooks_, registered);
  ASSERT_TRUE(toured.ok()) << toured.error().message;
  EXPECT_EQ(pictured, (std::vector<std::string>{"menu_main", "CardScreen", "LadderScreen", "CrownTrackScreen",
                                                "Canvas4", "matching", "nulluser", "change_username_obj", "profile",
                                                "leaderboard", "friends"}));
}

TEST_F(InProcessTour, the_first_stop_that_fails_is_named_with_its_reason) {
  const auto stops = [] {
    std::vector<TourStop> table = MenuTourStops();
    // The extra stop goes second, right after the main menu, and opens a real panel, but its check
    // always fails. The stop added at the end has a button that does not exist; the message must
    // name the earlier one, so the tour has to end at its first failure.
    table.insert(table.begin() + 1,
                 {"Canvas4", "shop_button", [] { return Result<void>(MakeError("the offers are missing")); },
                  "CoinShopClose"});
    table.push_back({"nowhere", "no_such_button", [] { return Result<void>(); }, ""});
    return table;
  };
  const Result<void> toured = RunMenuTour(*app_, hooks_, stops);
  ASSERT_FALSE(toured.ok());
  EXPECT_EQ(toured.error().message, "panel 'Canvas4': the offers are missing");
}

// A program run to its end (or stopped after the time-out); its exit status, -1 when stopped.
int RunToEnd(const std::vector<std::string>& arguments, const fs::path& log, int seconds) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The actions run in order: output is first opened onto the log, then the error stream is made a
  // copy of it, so both end up in one file.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv;
  // The pointers refer to the caller's strings, which stay alive through the call. The cast is
  // needed because the spawn functions take char* arguments, though they do not change them.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // Looks the program up on PATH, so "sh" and "env" can be given without a folder.
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  // Polls ten times a second, so a limit of 240 s means 2400 tries.
  for (int waited = 0; waited < seconds * 10; ++waited) {
    int status = 0;
    // A program ended by a signal gives -1, the same as one that ran out of time or could not be
    // started.
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill(pid, SIGKILL);
  // Collects the killed child, so no zombie process stays behind.
  waitpid(pid, nullptr, 0);
  return -1;
}

std::string Program(const char* name) { return std::string(ZELVARO_BINARY_DIR) + "/apps/" + name; }

// A zelvaro-backend on SQLite in the folder, on a free loopback port, stopped at the end.
class BackendProcess {
 public:
  explicit BackendProcess(const fs::path& folder) : port_(testing::LoopbackServer::UnusedPort()) {
    const fs::path settings = folder / "backend.json";
    // The temporary stream closes at the end of the statement, so the settings are on disk before
    // the program starts.
    std::ofstream(settings) << R"({"password_ops":1,"password_memory":8192,"metrics_listen":"127.0.0.1:0"})";
    const std::vector<std::string> arguments{
        Program("zelvaro-backend"), "serve", "--settings", settings.string(), "--listen",
        "127.0.0.1:" + std::to_string(port_), "--db", "sqlite:" + (folder / "zelvaro.db").string(),
        "--match-program", Program("zelvaro-match")};
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    // Waits until the server answers, for up to 200 tries with 50 ms between them, about 10 s plus
    // the time of the requests. Running out of tries is not reported here; the caller asks Up
    // again.
    for (int attempt = 0; attempt < 200 && !Up(); ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~BackendProcess() {
    kill(pid_, SIGTERM);
    // Waits for the server to finish its shutdown and collects it.
    waitpid(pid_, nullptr, 0);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }
  // Sends one ping and drives its own client by hand until the request ends; the 2 s time-out
  // keeps the loop from running on when nothing answers.
  bool Up() const {
    HttpClient client;
    auto request = HttpRequest::Get(Url() + endpoints::kPing);
    request->SetTimeoutSeconds(2);
    client.Send(request);
    while (!request->IsDone()) {
      client.WaitForActivity(std::chrono::milliseconds(20));
      client.Poll();
    }
    return request->outcome() == HttpOutcome::Success;
  }

 private:
  int port_;
  pid_t pid_ = 0;
};

TEST(ClientTour, the_client_tours_the_menu_against_a_real_back_end_and_pictures_every_panel) {
  // The shell's `command -v` gives 0 only when the tool is found, so machines without a virtual
  // display skip the test instead of failing it.
  if (RunToEnd({"sh", "-c", "command -v xvfb-run"}, "/dev/null", 10) != 0) GTEST_SKIP() << "no xvfb-run";
  const fs::path folder = Folder("client");
  BackendProcess backend(folder);
  ASSERT_TRUE(backend.Up()) << "the back-end did not come up";
  const std::string port = std::to_string(backend.port());
  // Lists the back-end's port three times: port 8123 would give [8123,8123,8123].
  std::ofstream(folder / "client.json") << R"({"port_lookup_ports":[)" << port << "," << port << "," << port << "]}";
  const fs::path pictures = folder / "pictures";
  // The windowed client's display libraries keep allocations to the end: no leak check there.
  const int status = RunToEnd({"env", "ASAN_OPTIONS=detect_leaks=0", "xvfb-run", "-a", "-s", "-screen 0 2220x1080x24",
                               Program("zelvaro"), "--headless",
                               "--tour", "--backend", backend.Url(), "--settings", (folder / "client.json").string(),
                               "--data-dir", (folder / "data").string(), "--screenshots", pictures.string()},
                              folder / "tour.log", 240);
  std::ifstream log(folder / "tour.log");
  const std::string output((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  // Only the last 3000 characters of the log go into the failure message, which is where a tour
  // that stopped early ends.
  ASSERT_EQ(status, 0) << output.substr(output.size() > 3000 ? output.size() - 3000 : 0);
  EXPECT_NE(output.find("tour: every panel passed"), std::string::npos);
  for (const char* panel : {"menu_main", "CardScreen", "LadderScreen", "CrownTrackScreen", "Canvas4", "matching",
                            "save_accant", "profile", "leaderboard", "set_username"}) {
    // A missing picture counts as 0 bytes, so it fails the same size check as one that is too
    // small, without file_size throwing.
    EXPECT_GT(fs::exists(pictures / (std::string(panel) + ".png")) ? fs::file_size(pictures / (std::string(panel) + ".png")) : 0u,
              10000u)
        << panel;
  }
  // The failed expectations above still reach this line, but a failed ASSERT returns earlier and
  // leaves the folder with its log and pictures.
  fs::remove_all(folder);
}

}  // namespace
}  // namespace zelvaro

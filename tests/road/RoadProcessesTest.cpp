// The client's whole road as processes on loopback: a zelvaro-backend on SQLite starting real
// match servers, and headless full-road phones (zelvaro --headless --bot --backend ...) that
// boot, sign in or play as guests, search, pass the match-loading scene, play and come back.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/base/JsonRecord.h"
#include "common/http/HttpClient.h"
#include "common/wire/AccountRecords.h"
#include "common/wire/Endpoints.h"
#include "engine/App.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "tests/backend/PostgresCluster.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LoopbackServer.h"

namespace zelvaro {
namespace {

namespace fs = std::filesystem;

using testing::ChildOptions;
using testing::ChildProcess;
using testing::Program;

// Every child of these tests is given 5 s to end on SIGTERM: a back-end stops its match servers.
std::unique_ptr<ChildProcess> Start(std::vector<std::string> arguments, const std::string& input,
                                    bool withErrors = false) {
  return std::make_unique<ChildProcess>(ChildOptions{.arguments = std::move(arguments),
                                                     .input = input,
                                                     .errorsWithOutput = withErrors,
                                                     .terminateGrace = 5});
}

// One blocking call to the back-end.
std::shared_ptr<HttpRequest> Call(std::shared_ptr<HttpRequest> request) {
  HttpClient client;
  request->SetTimeoutSeconds(10);
  client.Send(request);
  while (!request->IsDone()) {
    client.WaitForActivity(std::chrono::milliseconds(50));
    client.Poll();
  }
  return request;
}

// A back-end process on SQLite in `folder`, with short matches on real match servers.
class BackendProcess {
 public:
  // `database`: a database URL, or empty for SQLite in the folder; `matchSeconds`: the length
  // of every match it starts.
  BackendProcess(const fs::path& folder, std::string database, int matchSeconds = 6)
      : port_(testing::LoopbackServer::UnusedPort()) {
    if (database.empty()) database = "sqlite:" + (folder / "zelvaro.db").string();
    const fs::path settings = folder / "backend.json";
    std::ofstream(settings)
        << R"({"password_ops":1,"password_memory":8192,"metrics_listen":"127.0.0.1:0",)"
        << R"("match_arguments":["--port","{port}","--match-id","{match_id}",)"
        << R"("--match-seconds",")" << matchSeconds
        << R"(","--pregame-seconds","15","--exit-grace","2"]})";
    child_ = Start({Program("zelvaro-backend"), "serve", "--settings", settings.string(),
                    "--listen", "127.0.0.1:" + std::to_string(port_), "--db", database,
                    "--match-program", Program("zelvaro-match")},
                   "");
    for (int attempt = 0; attempt < 200; ++attempt) {
      if (Call(HttpRequest::Get(Url(endpoints::kPing)))->outcome() == HttpOutcome::Success) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "the back-end did not come up";
  }
  std::string Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }
  int port() const { return port_; }
  pid_t pid() const { return child_->pid(); }

  // The session token of the new account.
  std::string SignUp(const std::string& name, const std::string& password) {
    auto answer = Call(HttpRequest::Post(
        Url(endpoints::kUserAuth) + "?" + endpoints::kSetAuthSelector,
        ToJsonText(wire::AuthPayload{name, "0912", password}), "application/json"));
    Result<wire::SetAuthResponse> created =
        FromJsonText<wire::SetAuthResponse>(answer->response_body());
    EXPECT_TRUE(created && created.value().status == wire::kSuccess) << answer->response_body();
    return created ? created.value().token : "";
  }
  wire::LoginResponse Login(const std::string& name, const std::string& password) {
    auto answer =
        Call(HttpRequest::Post(Url(endpoints::kLoginProfile) + "?" + endpoints::kLoginSelector,
                               ToJsonText(wire::LoginPayload{name, password}), "application/json"));
    Result<wire::LoginResponse> login = FromJsonText<wire::LoginResponse>(answer->response_body());
    EXPECT_TRUE(login.ok()) << answer->response_body();
    return login ? login.value() : wire::LoginResponse{};
  }

 private:
  int port_;
  std::unique_ptr<ChildProcess> child_;
};

// A full-road phone with its own data directory; the port lookup goes to the back-end's port.
std::unique_ptr<ChildProcess> Phone(const BackendProcess& backend, const fs::path& folder,
                                    const std::string& login, const std::string& password,
                                    const char* matches = "1", const char* timeout = "90",
                                    bool withErrors = false) {
  fs::create_directories(folder);
  const std::string port = std::to_string(backend.port());
  std::ofstream(folder / "client.json")
      << R"({"port_lookup_ports":[)" << port << "," << port << "," << port << "]}";
  std::vector<std::string> arguments{Program("zelvaro"),
                                     "--headless",
                                     "--bot",
                                     "--backend",
                                     backend.Url(""),
                                     "--settings",
                                     (folder / "client.json").string(),
                                     "--data-dir",
                                     (folder / "data").string(),
                                     "--timeout",
                                     timeout,
                                     "--matches",
                                     matches};
  if (!login.empty()) {
    arguments.insert(arguments.end(), {"--login", login, "--password-stdin"});
  }
  return Start(std::move(arguments), password, withErrors);
}

// Runs `read` on the saved-state store of a phone's data directory.
template <typename Read>
auto InStore(const fs::path& folder, Read read) {
  AppSettings settings;
  settings.dataDirectory = (folder / "data").string();
  App app(settings);
  App::Scope scope(app);
  return read();
}

// Reads a phone's output and log up to its "final" line (empty when it ended without one),
// keeping every line read in `seen`.
std::string FinalLine(ChildProcess& phone, std::vector<std::string>& seen) {
  for (std::string line; !(line = phone.ReadLine()).empty();) {
    seen.push_back(line);
    if (line.rfind("final ", 0) == 0) return line;
  }
  return "";
}

void ReadRest(ChildProcess& phone, std::vector<std::string>& seen) {
  for (std::string line; !(line = phone.ReadLine()).empty();) seen.push_back(line);
}

// Reads `phone`'s lines into `seen` until one holds `text`, for at most `seconds`; whether one did.
bool ReadUntil(ChildProcess& phone, std::string_view text, double seconds,
               std::vector<std::string>& seen) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    const double left =
        std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
    std::optional<std::string> line = left > 0 ? phone.ReadLine(left) : std::nullopt;
    if (!line) return false;
    seen.push_back(*line);
    if (line->find(text) != std::string::npos) return true;
  }
}

bool AnyLineWith(const std::vector<std::string>& lines, std::string_view text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// What the result panel's continue paid into a phone's store for its one match, from the final
// line seen from the phone's side: coins over `coinsBefore`, the win or loss counter, the next
// step of league 1 and a pack in the first slot on a win, and the newest history entry.
void ExpectResultPaid(const fs::path& phone, const fs::path& opponent, const std::string& finalLine,
                      int coinsBefore) {
  int goals1 = 0, goals2 = 0;
  ASSERT_EQ(std::sscanf(finalLine.c_str(), "final %d:%d", &goals1, &goals2), 2) << finalLine;
  const std::string opponentName =
      InStore(opponent, [] { return SecurePlayerPrefs::Get(saved_state::Username()); });
  InStore(phone, [&] {
    const bool one = PlayerPrefs::Get(plain_settings::ChoisePlOnline()) == "player1";
    const int mine = one ? goals1 : goals2, theirs = one ? goals2 : goals1;
    const std::int32_t season = SecurePlayerPrefs::Get(saved_state::SeasonNumber());
    SCOPED_TRACE(phone.filename().string() + " " + std::to_string(mine) + ":" + std::to_string(theirs));
    EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::Coins()), coinsBefore + (mine > theirs ? 20 : 10));
    EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::Wins()), mine > theirs ? 1 : 0);
    EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::Losses()), mine < theirs ? 1 : 0);
    EXPECT_EQ(SecurePlayerPrefs::Has(saved_state::LeagueStep(1, 2, season)), mine > theirs);
    EXPECT_EQ(SecurePlayerPrefs::Has(saved_state::Pack(1)), mine > theirs);
    EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::UsernameOpponent(1)), opponentName);
    EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::GoalMe(1)), mine);
    EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::GoalOpponent(1)), theirs);
    EXPECT_FALSE(SecurePlayerPrefs::Has(saved_state::InGameOnline()));
    return 0;
  });
}

fs::path TestFolder(const char* name) {
  fs::path folder = fs::temp_directory_path() / (std::string(name) + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

enum class Storage { Sqlite, Postgres };

class SignedInRoad : public ::testing::TestWithParam<Storage> {};

TEST_P(SignedInRoad, two_phones_play_a_match_and_their_profiles_come_back_from_the_backend) {
  std::string database;
  if (GetParam() == Storage::Postgres) {
    if (!backend::testing::PostgresCluster::Available()) GTEST_SKIP() << "no PostgreSQL here";
    database = backend::testing::PostgresCluster::NewDatabase();
  }
  const fs::path folder = TestFolder("zelvaro-road-");
  BackendProcess backend(folder, database);
  if (HasFailure()) return;
  const std::string tokens[] = {backend.SignUp("sara", "pass-sara"),
                                backend.SignUp("reza", "pass-reza")};
  const int coinsBefore[] = {backend.Login("sara", "pass-sara").profile.coins,
                             backend.Login("reza", "pass-reza").profile.coins};
  auto one = Phone(backend, folder / "sara", "sara", "pass-sara", "1", "90", true);
  auto two = Phone(backend, folder / "reza", "reza", "pass-reza", "1", "90", true);
  std::vector<std::string> seen;
  const std::string finalOne = FinalLine(*one, seen);
  const std::string finalTwo = FinalLine(*two, seen);
  ReadRest(*one, seen);
  ReadRest(*two, seen);
  EXPECT_EQ(one->Wait(60), 0);
  EXPECT_EQ(two->Wait(60), 0);
  ASSERT_EQ(finalOne.rfind("final ", 0), 0u) << finalOne;
  EXPECT_EQ(finalOne, finalTwo);
  auto storedToken = [](const fs::path& phone) {
    return InStore(phone, [] { return SecurePlayerPrefs::Get(saved_state::SessionToken()); });
  };
  const std::string phoneTokens[] = {storedToken(folder / "sara"), storedToken(folder / "reza")};
  EXPECT_FALSE(phoneTokens[0].empty());
  for (const std::string& line : seen) {
    for (const std::string& secret : {std::string("pass-sara"), std::string("pass-reza"), tokens[0],
                                      tokens[1], phoneTokens[0], phoneTokens[1]}) {
      EXPECT_EQ(line.find(secret), std::string::npos) << "a credential in the log: " << line;
    }
  }

  for (const char* name : {"sara", "reza"}) {
    const std::string password = std::string("pass-") + name;
    wire::LoginResponse stored = backend.Login(name, password);
    ASSERT_EQ(stored.status, wire::kSuccess);
    InStore(folder / name, [&] {
      EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::Username()), name);
      EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::FakeUsername()), 0);
      EXPECT_EQ(stored.profile.username, SecurePlayerPrefs::Get(saved_state::Username()));
      EXPECT_EQ(stored.profile.goals, SecurePlayerPrefs::Get(saved_state::GoalsScored()));
      EXPECT_EQ(stored.profile.goals_un, SecurePlayerPrefs::Get(saved_state::GoalsConceded()));
      EXPECT_EQ(stored.profile.coins, SecurePlayerPrefs::Get(saved_state::Coins()));
      EXPECT_EQ(stored.profile.gems, SecurePlayerPrefs::Get(saved_state::Gems()));
      EXPECT_EQ(stored.profile.level, SecurePlayerPrefs::Get(saved_state::Level()));
      EXPECT_EQ(stored.profile.wins, SecurePlayerPrefs::Get(saved_state::Wins()));
      const std::int32_t season = SecurePlayerPrefs::Get(saved_state::SeasonNumber());
      EXPECT_EQ(stored.seasonal.number_crown,
                SecurePlayerPrefs::Get(saved_state::NumberCrown(season)));
      EXPECT_EQ(stored.seasonal.champ_value,
                SecurePlayerPrefs::Get(saved_state::ChampValue(season)));
      EXPECT_FALSE(SecurePlayerPrefs::Has(saved_state::InGameOnline()));
      return 0;
    });
  }
  // The restored profile, then the result panel's continue; the upload carried both back.
  ExpectResultPaid(folder / "sara", folder / "reza", finalOne, coinsBefore[0]);
  ExpectResultPaid(folder / "reza", folder / "sara", finalTwo, coinsBefore[1]);
  int goals1 = 0, goals2 = 0;
  ASSERT_EQ(std::sscanf(finalOne.c_str(), "final %d:%d", &goals1, &goals2), 2);
  EXPECT_EQ(backend.Login("sara", "pass-sara").profile.goals +
                backend.Login("reza", "pass-reza").profile.goals,
            goals1 + goals2);

  // A new device signing in to the first account gets its profile back.
  auto third = Phone(backend, folder / "sara-again", "sara", "pass-sara", "0");
  EXPECT_EQ(third->Wait(60), 0);
  auto profileOf = [](const fs::path& phone) {
    return InStore(phone, [] {
      const std::int32_t season = SecurePlayerPrefs::Get(saved_state::SeasonNumber());
      return std::vector<int>{SecurePlayerPrefs::Get(saved_state::GoalsScored()),
                              SecurePlayerPrefs::Get(saved_state::GoalsConceded()),
                              SecurePlayerPrefs::Get(saved_state::Coins()),
                              SecurePlayerPrefs::Get(saved_state::Gems()),
                              SecurePlayerPrefs::Get(saved_state::Level()),
                              SecurePlayerPrefs::Get(saved_state::NumberCrown(season))};
    });
  };
  EXPECT_EQ(profileOf(folder / "sara-again"), profileOf(folder / "sara"));
  fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Storage, SignedInRoad,
                         ::testing::Values(Storage::Sqlite, Storage::Postgres),
                         [](const ::testing::TestParamInfo<Storage>& param) {
                           return param.param == Storage::Sqlite ? "Sqlite" : "Postgres";
                         });

TEST(RoadProcesses, two_guests_play_a_match_and_upload_nothing) {
  const fs::path folder = TestFolder("zelvaro-guests-");
  BackendProcess backend(folder, "");
  if (HasFailure()) return;
  auto one = Phone(backend, folder / "one", "", "");
  auto two = Phone(backend, folder / "two", "", "");
  const std::string finalOne = one->ReadLine();
  const std::string finalTwo = two->ReadLine();
  EXPECT_EQ(one->Wait(60), 0);
  EXPECT_EQ(two->Wait(60), 0);
  ASSERT_EQ(finalOne.rfind("final ", 0), 0u) << finalOne;
  EXPECT_EQ(finalOne, finalTwo);
  for (const char* phone : {"one", "two"}) {
    InStore(folder / phone, [] {
      EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::FakeUsername()), 1);
      EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::SessionToken()), "");
      EXPECT_FALSE(PlayerPrefs::Has(plain_settings::ProfileLastHash()));
      return 0;
    });
  }
  // A first start holds 5000 coins; the result panel's continue is all that pays after it.
  ExpectResultPaid(folder / "one", folder / "two", finalOne, 5000);
  ExpectResultPaid(folder / "two", folder / "one", finalTwo, 5000);
  fs::remove_all(folder);
}

// A phone that gives up searching says why and exits 1; the ticket it leaves behind (withdrawn
// as it quits, or expiring unpolled) does not keep two later phones from playing each other.
TEST(RoadProcesses, a_phone_without_an_opponent_gives_up_and_leaves_no_ticket_that_blocks_others) {
  const fs::path folder = TestFolder("zelvaro-alone-");
  BackendProcess backend(folder, "");
  if (HasFailure()) return;
  auto alone = Phone(backend, folder / "alone", "", "", "1", "12", true);
  std::string said, line;
  while (!(line = alone->ReadLine()).empty()) {
    if (line.find("zelvaro: ") == 0) said = line;
  }
  EXPECT_EQ(alone->Wait(10), 1);
  EXPECT_EQ(said, "zelvaro: no match within 12 seconds");

  auto one = Phone(backend, folder / "one", "", "");
  auto two = Phone(backend, folder / "two", "", "");
  const std::string finalOne = one->ReadLine();
  const std::string finalTwo = two->ReadLine();
  EXPECT_EQ(one->Wait(60), 0);
  EXPECT_EQ(two->Wait(60), 0);
  EXPECT_EQ(finalOne.rfind("final ", 0), 0u) << finalOne;
  EXPECT_EQ(finalOne, finalTwo);
  fs::remove_all(folder);
}

// kill -9 of the match server mid-match. Each phone's link gives up after 10 s of silence and
// holds its match scene through its 20 s reconnect window, then goes back to the menu with the
// server-lost notice; nothing hangs: both search again and play the next match on a new server.
// Their saved state decodes, still holds the account, and its profile is the one the back-end
// was sent.
TEST(RoadProcesses, a_match_server_killed_mid_match_sends_both_phones_to_the_menu_with_the_notice) {
  const fs::path folder = TestFolder("zelvaro-server-dies-");
  BackendProcess backend(folder, "", 15);
  if (HasFailure()) return;
  backend.SignUp("sara", "pass-sara");
  backend.SignUp("reza", "pass-reza");
  auto one = Phone(backend, folder / "sara", "sara", "pass-sara", "1", "180", true);
  auto two = Phone(backend, folder / "reza", "reza", "pass-reza", "1", "180", true);
  std::vector<std::string> seen[2];
  ChildProcess* phones[] = {one.get(), two.get()};
  for (int phone = 0; phone < 2; ++phone) {
    ASSERT_TRUE(ReadUntil(*phones[phone], "[BOT] flow ms:", 90, seen[phone]))
        << "phone " << phone + 1 << " never got into its match";
  }
  // Into the match: the pre-match wait ends as soon as both avatars are in.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const std::vector<pid_t> servers = testing::ChildrenNamed(backend.pid(), "zelvaro-match");
  ASSERT_EQ(servers.size(), 1u);
  ASSERT_EQ(kill(servers[0], SIGKILL), 0);
  const auto killed = std::chrono::steady_clock::now();

  const std::string notice = "notice ارتباط با سرور بازی قطع شد";
  for (int phone = 0; phone < 2; ++phone) {
    std::vector<std::string> after;
    const bool back = ReadUntil(*phones[phone], notice, 45, after);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count();
    ASSERT_TRUE(back) << "phone " << phone + 1 << " is not back in the menu with the notice";
    EXPECT_FALSE(AnyLineWith(after, "final ")) << "the match was over before the kill";
    EXPECT_TRUE(AnyLineWith(after, "Connection lost mid-match; reconnecting."));
    EXPECT_GE(seconds, 20) << "the phone left before its reconnect window was out";
    EXPECT_LE(seconds, 10 + 20 + 10) << "the link's time-out, the window and a margin";
    seen[phone].insert(seen[phone].end(), after.begin(), after.end());
  }

  const std::string finalOne = FinalLine(*one, seen[0]);
  const std::string finalTwo = FinalLine(*two, seen[1]);
  ASSERT_EQ(finalOne.rfind("final ", 0), 0u) << finalOne;
  EXPECT_EQ(finalOne, finalTwo);
  ReadRest(*one, seen[0]);
  ReadRest(*two, seen[1]);
  EXPECT_EQ(one->Wait(60), 0);
  EXPECT_EQ(two->Wait(60), 0);
  for (const char* name : {"sara", "reza"}) {
    ChildProcess verify({.arguments = {Program("zelvaro"), "prefs", "verify", "--data-dir",
                                       (folder / name / "data").string()}});
    EXPECT_EQ(verify.Wait(30), 0) << verify.ReadLine();
    const wire::LoginResponse stored = backend.Login(name, std::string("pass-") + name);
    InStore(folder / name, [&] {
      EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::Username()), name);
      EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::FakeUsername()), 0);
      EXPECT_FALSE(SecurePlayerPrefs::Get(saved_state::SessionToken()).empty());
      EXPECT_FALSE(SecurePlayerPrefs::Has(saved_state::InGameOnline()));
      EXPECT_EQ(stored.profile.goals, SecurePlayerPrefs::Get(saved_state::GoalsScored()));
      EXPECT_EQ(stored.profile.goals_un, SecurePlayerPrefs::Get(saved_state::GoalsConceded()));
      EXPECT_EQ(stored.profile.coins, SecurePlayerPrefs::Get(saved_state::Coins()));
      EXPECT_EQ(stored.profile.level, SecurePlayerPrefs::Get(saved_state::Level()));
      return 0;
    });
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace zelvaro

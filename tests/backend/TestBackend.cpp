/*
 * Gives tests a whole back-end inside their own process: a temporary database, a server on a free
 * port, an HTTP client for it, and a launcher that records matches instead of starting them. The
 * fixture creates the database first and then a back-end on its url, and a test can start further
 * instances on that same url. Tests report the end of a match through the launcher by hand.
 */
#include "tests/backend/TestBackend.h"

#include "common/wire/AccountRecords.h"
#include "tests/backend/PostgresCluster.h"

#include <unistd.h>

#include <filesystem>

namespace zelvaro::backend::testing {

Result<LaunchedServer> RecordingLauncher::Launch(const MatchToLaunch& match) {
  // A refused launch is not recorded, so Launches() lists just the matches that were given a
  // server.
  if (fail) return MakeError("no server available");
  std::lock_guard lock(mutex_);
  launches_.push_back(match);
  return LaunchedServer{"127.0.0.1", PortOf(match.match_id)};
}

void RecordingLauncher::SetEndedCallback(EndedCallback callback) {
  std::lock_guard lock(mutex_);
  ended_ = std::move(callback);
}

void RecordingLauncher::End(std::int64_t match_id, const std::string& state) {
  EndedCallback callback;
  {
    // The callback is copied under the lock but called after its release. Called with the lock
    // held, it would deadlock as soon as it led back to Launch or Launches, which take the same
    // mutex.
    std::lock_guard lock(mutex_);
    callback = ended_;
  }
  if (callback) callback(match_id, state);
}

std::vector<RecordingLauncher::LaunchRecord> RecordingLauncher::Launches() {
  std::lock_guard lock(mutex_);
  return launches_;
}

TestDatabase::TestDatabase(Storage storage) {
  // directory_ stays empty for Postgres, which tells the destructor that there are no files to
  // remove.
  if (storage == Storage::Postgres) {
    url_ = PostgresCluster::NewDatabase();
    return;
  }
  char pattern[] = "/tmp/zelvaro-sqlite-XXXXXX";
  directory_ = ::mkdtemp(pattern);
  url_ = "sqlite:" + directory_ + "/test.db";
}

TestDatabase::~TestDatabase() {
  if (directory_.empty()) return;
  // With an error code passed in, a failed removal is ignored instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

TestBackend::TestBackend(const std::string& database_url,
                         std::function<void(BackendSettings&)> adjust)
    : settings(DefaultSettings()) {
  settings.database = database_url;
  // Port 0 lets the system choose, so instances can run side by side; the real port is known only
  // after Start.
  settings.port = 0;
  settings.metrics_listen = "127.0.0.1:0";
  settings.io_threads = 2;
  settings.worker_threads = 3;
  settings.sweep_interval_seconds = 0;  // tests sweep when they choose, on the manual clock
  settings.password_ops = 1;
  settings.password_memory = 8192;
  // Runs after the values above so that a test can override them, and before the server receives
  // the settings.
  if (adjust) adjust(settings);
  server_ = std::make_unique<BackendServer>(settings, clock, launcher);
  auto started = server_->Start();
  EXPECT_TRUE(started.ok()) << (started.ok() ? "" : started.error().message);
  if (started.ok()) port_ = server_->Ports().front();
  client_ = std::make_unique<TestClient>(port_);
}

TestBackend::~TestBackend() {
  // The client goes first, so it no longer holds a connection when the server stops.
  client_.reset();
  server_->Stop();
}

std::string TestBackend::SignUp(const std::string& username, const std::string& password) {
  Reply reply = client_->PostJson("/tavrin/zelvaro/account/user_auth.php?set_auth",
                                  ToJsonText(wire::AuthPayload{username, "9120000000", password}));
  EXPECT_EQ(reply.status, 200) << reply.body;
  // With exceptions turned off, a malformed body parses to a value that is not an object, and the
  // caller gets an empty token.
  auto answer = nlohmann::ordered_json::parse(reply.body, nullptr, false);
  return answer.is_object() ? answer.value("token", std::string()) : std::string();
}

void BackendTest::SetUp() {
  if (GetParam() == Storage::Postgres && !PostgresCluster::Available()) {
    GTEST_SKIP() << "PostgreSQL 15 server programs are not installed";
  }
  database_ = std::make_unique<TestDatabase>(GetParam());
  ASSERT_FALSE(database_->url().empty()) << "could not create a test database";
  backend_ = std::make_unique<TestBackend>(database_->url());
  ASSERT_NE(backend_->port(), 0);
}

// The new instance shares the database but has its own clock, launcher and port, so advancing one
// clock leaves the other where it was.
std::unique_ptr<TestBackend> BackendTest::AnotherInstance() {
  return std::make_unique<TestBackend>(database_->url());
}

std::string StorageName(const ::testing::TestParamInfo<Storage>& info) {
  return info.param == Storage::Sqlite ? "Sqlite" : "Postgres";
}

}  // namespace zelvaro::backend::testing

#pragma once

#include "backend/BackendServer.h"
#include "backend/Clock.h"
#include "backend/match/MatchLauncher.h"
#include "tests/backend/TestClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zelvaro::backend::testing {

// Records every launch instead of starting processes; can be told to fail.
class RecordingLauncher final : public MatchLauncher {
 public:
  using LaunchRecord = MatchToLaunch;

  Result<LaunchedServer> Launch(const MatchToLaunch& match) override;
  void SetEndedCallback(EndedCallback callback) override;
  // Reports the end of a launched server, as a reaper would.
  void End(std::int64_t match_id, const std::string& state);
  std::vector<LaunchRecord> Launches();

  std::atomic<bool> fail{false};
  static int PortOf(std::int64_t match_id) { return 40000 + static_cast<int>(match_id); }

 private:
  std::mutex mutex_;
  std::vector<LaunchRecord> launches_;
  EndedCallback ended_;
};

enum class Storage { Sqlite, Postgres };

// A database of the given kind that lives as long as the object.
class TestDatabase {
 public:
  explicit TestDatabase(Storage storage);
  ~TestDatabase();
  const std::string& url() const { return url_; }

 private:
  std::string url_;
  std::string directory_;
};

// A started back-end on a free loopback port with cheap password hashing, a manual clock and
// a recording launcher.
class TestBackend {
 public:
  explicit TestBackend(const std::string& database_url,
                       std::function<void(BackendSettings&)> adjust = {});
  ~TestBackend();

  int port() const { return port_; }
  BackendServer& server() { return *server_; }
  TestClient& client() { return *client_; }
  ManualClock clock;
  RecordingLauncher launcher;
  BackendSettings settings;

  // Signs up and returns the session token.
  std::string SignUp(const std::string& username, const std::string& password = "secret");

 private:
  std::unique_ptr<BackendServer> server_;
  std::unique_ptr<TestClient> client_;
  int port_ = 0;
};

// Base of the suites that run on both databases.
class BackendTest : public ::testing::TestWithParam<Storage> {
 protected:
  void SetUp() override;
  TestBackend& backend() { return *backend_; }
  TestClient& client() { return backend_->client(); }
  // A second instance on the same database.
  std::unique_ptr<TestBackend> AnotherInstance();

  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<TestBackend> backend_;
};

std::string StorageName(const ::testing::TestParamInfo<Storage>& info);

#define ZELVARO_BOTH_STORAGES(Suite)                                                         \
  INSTANTIATE_TEST_SUITE_P(Storage, Suite,                                                   \
                           ::testing::Values(::zelvaro::backend::testing::Storage::Sqlite,   \
                                             ::zelvaro::backend::testing::Storage::Postgres), \
                           ::zelvaro::backend::testing::StorageName)

}  // namespace zelvaro::backend::testing

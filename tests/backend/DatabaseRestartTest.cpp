/*
 * Stops and restarts the PostgreSQL cluster around a live back end and counts the sign-ups that
 * fail. The three tests put the outage at different moments: while nothing is asked, under steady
 * load, and before the back end starts. Names differ within a test, so a refusal for a taken name
 * cannot pass for a lost connection.
 */
#include "common/wire/AccountRecords.h"
#include "common/base/JsonRecord.h"
#include "tests/backend/Endpoints.h"
#include "tests/backend/PostgresCluster.h"
#include "tests/backend/TestBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace zelvaro::backend::testing {
namespace {

Reply SignUp(TestClient& client, const std::string& name) {
  return client.PostJson("/tavrin/zelvaro/account/user_auth.php?set_auth",
                         ToJsonText(wire::AuthPayload{name, "9120000000", "secret1"}));
}

class DatabaseRestart : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping returns from SetUp at once, so no database is created, and the test body does not
    // run.
    if (!PostgresCluster::Available()) GTEST_SKIP() << "PostgreSQL 15 is not installed";
    database_ = std::make_unique<TestDatabase>(Storage::Postgres);
    ASSERT_FALSE(database_->url().empty());
  }
  std::unique_ptr<TestDatabase> database_;
};

// Every pooled connection is dead after a restart; none of that may reach a player.
TEST_F(DatabaseRestart, a_restart_while_idle_costs_no_request) {
  TestBackend backend(database_->url());
  ASSERT_EQ(SignUp(backend.client(), "before").status, 200);
  ASSERT_TRUE(PostgresCluster::Stop());
  ASSERT_TRUE(PostgresCluster::StartAgain());
  std::atomic<int> failed{0};
  std::vector<std::thread> burst;
  // Sixteen clients ask at once, four times each, so 64 sign-ups compete for connections right
  // after the restart; client 3 uses the names b3n0 to b3n3.
  for (int c = 0; c < 16; ++c) {
    burst.emplace_back([&, c] {
      TestClient client(backend.port());
      for (int n = 0; n < 4; ++n) {
        if (SignUp(client, "b" + std::to_string(c) + "n" + std::to_string(n)).status != 200) ++failed;
      }
    });
  }
  for (auto& thread : burst) thread.join();
  EXPECT_EQ(failed, 0);
}

TEST_F(DatabaseRestart, a_restart_under_load_fails_at_most_the_requests_in_flight) {
  TestBackend backend(database_->url());
  constexpr int kClients = 8;  // so at most eight requests are in flight at any moment
  std::atomic<bool> stop{false};
  std::atomic<int> sent{0}, failed{0};
  std::vector<std::thread> load;
  for (int c = 0; c < kClients; ++c) {
    load.emplace_back([&, c] {
      TestClient client(backend.port());
      for (int n = 0; !stop; ++n) {
        ++sent;
        // PostJson returns before the next name is tried, so a client has one request open at a
        // time; that ties the bound below to kClients.
        if (SignUp(client, "l" + std::to_string(c) + "n" + std::to_string(n)).status != 200) ++failed;
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(PostgresCluster::Stop());
  ASSERT_TRUE(PostgresCluster::StartAgain());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  stop = true;
  for (auto& thread : load) thread.join();
  std::printf("requests %d, failed across the restart %d\n", sent.load(), failed.load());
  EXPECT_LE(failed, kClients);
}

TEST_F(DatabaseRestart, the_back_end_waits_for_a_database_that_starts_later) {
  ASSERT_TRUE(PostgresCluster::Stop());
  std::thread late([] {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    PostgresCluster::StartAgain();
  });
  // The database comes back about two seconds from now, so the constructor meets it down and has
  // to wait rather than give up.
  TestBackend backend(database_->url());
  late.join();
  EXPECT_EQ(SignUp(backend.client(), "patient").status, 200);
}

}  // namespace
}  // namespace zelvaro::backend::testing

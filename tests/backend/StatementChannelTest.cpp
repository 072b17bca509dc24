#include "backend/store/Connection.h"
#include "backend/store/PostgresChannel.h"
#include "tests/backend/PostgresCluster.h"
#include "tests/backend/TestBackend.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include <optional>

namespace zelvaro::backend::testing {
namespace {

// What a sent statement came back with: its first column's values, or its error.
struct Outcome {
  std::optional<std::vector<std::string>> values;
  std::string error;
};

class StatementChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PostgresCluster::Available()) GTEST_SKIP() << "PostgreSQL 15 is not installed";
    database_ = std::make_unique<TestDatabase>(Storage::Postgres);
    auto plain = OpenConnection(database_->url());
    ASSERT_TRUE(plain.ok());
    plain_ = std::move(plain).value();
    ASSERT_TRUE(plain_->Execute("CREATE TABLE notes (v INTEGER PRIMARY KEY)", {}).ok());
    ChannelOptions options;
    options.group_commits = GroupCommits();
    options.flush = GroupCommits();
    options.reconnect_every = std::chrono::milliseconds(0);
    auto channel = OpenPostgresChannel(database_->url(), io_, options);
    ASSERT_TRUE(channel.ok()) << channel.error().message;
    channel_ = std::move(channel).value();
  }

  virtual bool GroupCommits() const { return true; }

  // Sends and records into `outcomes` under `label` once answered.
  bool Send(std::string_view sql, std::vector<SqlValue> params, const std::string& label) {
    return channel_->Send(sql, params, RecordAs(label));
  }
  bool SendLocked(std::int64_t key, std::string_view sql, std::vector<SqlValue> params,
                  const std::string& label) {
    return channel_->SendLocked(key, sql, params, RecordAs(label));
  }
  StatementChannel::Done RecordAs(const std::string& label) {
    return [this, label](Result<SqlRows> rows) {
      Outcome& outcome = outcomes_[label];
      if (!rows) {
        outcome.error = rows.error().message;
        return;
      }
      outcome.values.emplace();
      for (const SqlRow& row : rows.value()) outcome.values->push_back(row.Text(0));
    };
  }

  void RunUntilAnswered() {
    io_.restart();
    io_.run();
  }

  std::vector<std::string> Stored() {
    auto rows = plain_->Query("SELECT v FROM notes ORDER BY v", {});
    std::vector<std::string> values;
    if (rows) {
      for (const SqlRow& row : rows.value()) values.push_back(row.Text(0));
    }
    return values;
  }

  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<Connection> plain_;
  boost::asio::io_context io_;
  std::unique_ptr<StatementChannel> channel_;
  std::map<std::string, Outcome> outcomes_;
};

constexpr const char* kInsert = "INSERT INTO notes (v) VALUES (CAST(? AS INTEGER)) RETURNING v";

// The first statement commits alone; those sent while it commits wait and commit together,
// each answered with its own rows, and one failing statement among them undoes them all (each
// is then run again elsewhere) and nothing else. The channel goes on afterwards, and a text that
// failed to prepare is prepared again.
TEST_F(StatementChannelTest, statements_sent_while_one_commits_commit_together_and_fail_together) {
  ASSERT_TRUE(Send(kInsert, {std::int64_t{1}}, "first"));
  ASSERT_TRUE(Send(kInsert, {std::int64_t{2}}, "second"));
  ASSERT_TRUE(Send("SELECT nosuch FROM notes", {}, "broken"));
  ASSERT_TRUE(Send(kInsert, {std::int64_t{3}}, "third"));
  RunUntilAnswered();
  ASSERT_EQ(outcomes_.size(), 4u);
  EXPECT_EQ(outcomes_["first"].values, std::vector<std::string>{"1"}) << outcomes_["first"].error;
  EXPECT_NE(outcomes_["broken"].error.find("nosuch"), std::string::npos) << outcomes_["broken"].error;
  for (const char* undone : {"second", "third"}) {
    EXPECT_FALSE(outcomes_[undone].values) << undone;
    EXPECT_FALSE(outcomes_[undone].error.empty()) << undone;
  }
  EXPECT_EQ(Stored(), std::vector<std::string>{"1"});

  outcomes_.clear();
  for (int v = 4; v < 40; ++v) ASSERT_TRUE(Send(kInsert, {std::int64_t{v}}, std::to_string(v)));
  ASSERT_TRUE(Send("SELECT nosuch FROM notes", {}, "broken again"));
  RunUntilAnswered();
  EXPECT_EQ(outcomes_["4"].values, std::vector<std::string>{"4"}) << outcomes_["4"].error;
  EXPECT_EQ(outcomes_["39"].error.empty(), false) << "sent with the broken one";
  EXPECT_NE(outcomes_["broken again"].error.find("nosuch"), std::string::npos)
      << outcomes_["broken again"].error;

  outcomes_.clear();
  for (int v = 5; v < 40; ++v) ASSERT_TRUE(Send(kInsert, {std::int64_t{v}}, std::to_string(v)));
  RunUntilAnswered();
  for (int v = 5; v < 40; ++v) {
    EXPECT_EQ(outcomes_[std::to_string(v)].values, std::vector<std::string>{std::to_string(v)})
        << outcomes_[std::to_string(v)].error;
  }
  EXPECT_EQ(Stored().size(), 37u) << "1, 4 and 5 to 39";
}

// Unflushed and one commit each, as the back-end's channel for reads and passing state: a
// failing statement fails alone, all the others land, and the connection asked for commits that
// do not wait for the disk.
class UngroupedChannelTest : public StatementChannelTest {
 protected:
  bool GroupCommits() const override { return false; }
};

TEST_F(UngroupedChannelTest, each_statement_commits_alone_and_fails_alone) {
  for (int v = 1; v <= 20; ++v) {
    ASSERT_TRUE(Send(kInsert, {std::int64_t{v}}, std::to_string(v)));
    if (v == 10) {
      ASSERT_TRUE(Send("SELECT nosuch FROM notes", {}, "broken"));
    }
  }
  ASSERT_TRUE(Send(kInsert, {std::int64_t{5}}, "duplicate"));
  RunUntilAnswered();
  for (int v = 1; v <= 20; ++v) {
    EXPECT_EQ(outcomes_[std::to_string(v)].values, std::vector<std::string>{std::to_string(v)})
        << outcomes_[std::to_string(v)].error;
  }
  EXPECT_NE(outcomes_["broken"].error.find("nosuch"), std::string::npos);
  EXPECT_NE(outcomes_["duplicate"].error.find("duplicate key"), std::string::npos)
      << outcomes_["duplicate"].error;
  EXPECT_EQ(Stored().size(), 20u);

  ASSERT_TRUE(Send("SELECT setting || ' ' || source FROM pg_settings"
                   " WHERE name = 'synchronous_commit'",
                   {}, "setting"));
  RunUntilAnswered();
  EXPECT_EQ(outcomes_["setting"].values, std::vector<std::string>{"off client"})
      << outcomes_["setting"].error;
}

// A statement sent under a key waits while another transaction holds that key, runs once it is
// let go, and frees the key with its own end, failed or not; other statements never wait for it.
TEST_F(UngroupedChannelTest, a_locked_statement_takes_turns_with_others_of_its_key) {
  auto holder = OpenConnection(database_->url());
  ASSERT_TRUE(holder.ok());
  ASSERT_TRUE(holder.value()->Begin().ok());
  ASSERT_TRUE(holder.value()->LockKey(77).ok());
  ASSERT_TRUE(SendLocked(77, kInsert, {std::int64_t{1}}, "locked"));
  bool waits = false;
  for (int attempt = 0; attempt < 3000 && !waits; ++attempt) {
    io_.restart();
    io_.poll();
    auto waiting = plain_->Query("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory'"
                                 " AND NOT granted", {});
    ASSERT_TRUE(waiting.ok());
    waits = waiting.value().front().Int(0) == 1;
  }
  ASSERT_TRUE(waits) << "the locked statement did not wait for the key";
  EXPECT_EQ(outcomes_.count("locked"), 0u);
  EXPECT_TRUE(Stored().empty());
  ASSERT_TRUE(holder.value()->Commit().ok());
  RunUntilAnswered();
  EXPECT_EQ(outcomes_["locked"].values, std::vector<std::string>{"1"}) << outcomes_["locked"].error;

  ASSERT_TRUE(SendLocked(77, kInsert, {std::int64_t{1}}, "duplicate"));
  ASSERT_TRUE(SendLocked(78, kInsert, {std::int64_t{2}}, "other key"));
  RunUntilAnswered();
  EXPECT_NE(outcomes_["duplicate"].error.find("duplicate key"), std::string::npos)
      << outcomes_["duplicate"].error;
  EXPECT_EQ(outcomes_["other key"].values, std::vector<std::string>{"2"});
  auto free = plain_->Query("SELECT pg_try_advisory_lock(77)", {});
  ASSERT_TRUE(free.ok());
  EXPECT_EQ(free.value().front().Text(0), "t") << "the failed statement kept the key";
}

// A connection the database drops fails the statements waiting on it; the channel refuses
// statements while it connects again by itself, then takes them again. Close fails what waits
// and refuses everything after.
TEST_F(StatementChannelTest, a_lost_connection_fails_what_waits_and_comes_back_by_itself) {
  ASSERT_TRUE(Send(kInsert, {std::int64_t{1}}, "before"));
  RunUntilAnswered();
  ASSERT_TRUE(outcomes_["before"].values);
  ASSERT_TRUE(plain_->Execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                              " WHERE pid <> pg_backend_pid() AND datname = current_database()",
                              {}).ok());
  const bool taken = Send(kInsert, {std::int64_t{2}}, "lost");
  RunUntilAnswered();
  if (taken) {
    EXPECT_FALSE(outcomes_["lost"].error.empty());
  }

  bool back = false;
  for (int attempt = 0; attempt < 200 && !back; ++attempt) {
    outcomes_.clear();
    if (Send(kInsert, {std::int64_t{3}}, "after")) {
      RunUntilAnswered();
      back = outcomes_["after"].values.has_value();
    } else {
      RunUntilAnswered();  // the connect's steps
    }
  }
  EXPECT_TRUE(back) << "the channel did not connect again";
  EXPECT_EQ(Stored(), (std::vector<std::string>{"1", "3"}));

  outcomes_.clear();
  ASSERT_TRUE(Send(kInsert, {std::int64_t{4}}, "closed"));
  channel_->Close();
  EXPECT_FALSE(outcomes_["closed"].error.empty());
  EXPECT_FALSE(Send(kInsert, {std::int64_t{5}}, "after close"));
  RunUntilAnswered();
}

}  // namespace
}  // namespace zelvaro::backend::testing

/*
 * Checks on an SQLite database that a write's answer comes only once its outcome is settled, for
 * work submitted to the writer and for commits deferred by a connection. Each answer calls back
 * into the fixture, which looks for the row through a separate connection and records what does
 * not fit. The tests wait for the expected number of answers before they compare failures and
 * rows, since answers may arrive on other threads. Row 0 is there from the start and serves as the
 * duplicate that makes an insert fail.
 */
#include "backend/store/Connection.h"
#include "tests/backend/TestBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zelvaro::backend::testing {
namespace {

// Writes whose callers do not wait for their commit: work handed to the writer, and commits
// deferred by a connection. Whatever answers them must find their rows stored by then, and the
// undone ones gone, however their shares of the group commits fall.
class AnsweredAfterCommit : public ::testing::Test {
 protected:
  // The checker is a connection of its own, so it sees what has been committed and not what a
  // writing connection still holds open.
  void SetUp() override {
    auto setup = OpenConnection(database_.url());
    ASSERT_TRUE(setup.ok());
    ASSERT_TRUE(setup.value()->Execute("CREATE TABLE items (id BIGINT PRIMARY KEY)", {}).ok());
    ASSERT_TRUE(setup.value()->Execute("INSERT INTO items VALUES (0)", {}).ok());
    auto checker = OpenConnection(database_.url());
    ASSERT_TRUE(checker.ok());
    checker_ = std::move(checker).value();
  }

  // Called where the answer would go out: the row must be there exactly when it was kept.
  void Answered(std::int64_t id, bool kept, const Result<void>& outcome) {
    // The lock covers the checker connection as well as the counters, because answers from several
    // threads may want to query at the same time.
    std::lock_guard lock(mutex_);
    auto rows = checker_->Query("SELECT COUNT(*) FROM items WHERE id = ?", {id});
    if (!outcome) {
      failures_.push_back("commit failed: " + outcome.error().message);
    } else if (!rows) {
      failures_.push_back(rows.error().message);
    } else if (rows.value().front().Int(0) != (kept ? 1 : 0)) {
      failures_.push_back("row " + std::to_string(id) + (kept ? " missing" : " not undone") +
                          " when answered");
    }
    // Failed answers count too, so a wrong result shows up as a recorded failure and not as a wait
    // that runs out.
    ++answered_;
    answered_wake_.notify_all();
  }

  void AwaitAnswers(int count) {
    std::unique_lock lock(mutex_);
    ASSERT_TRUE(answered_wake_.wait_for(lock, std::chrono::seconds(30),
                                        [&] { return answered_ == count; }))
        << answered_ << " of " << count << " answered";
  }

  // Row 0 is part of the count; -1 stands for a failed query and can match no expected number.
  std::int64_t StoredRows() {
    std::lock_guard lock(mutex_);
    auto rows = checker_->Query("SELECT COUNT(*) FROM items", {});
    EXPECT_TRUE(rows.ok());
    return rows ? rows.value().front().Int(0) : -1;
  }

  TestDatabase database_{Storage::Sqlite};
  std::unique_ptr<Connection> checker_;
  std::mutex mutex_;
  std::condition_variable answered_wake_;
  int answered_ = 0;                  // guarded by mutex_
  std::vector<std::string> failures_;  // guarded by mutex_
};

// Submitting threads hand over work that keeps its row, undoes it, or fails on a duplicate;
// deferring threads write on their own connections among them and read their own writes back
// at once.
TEST_F(AnsweredAfterCommit, every_answer_finds_its_write_stored_and_undone_work_alone_lost) {
  constexpr int kSubmitting = 3;
  constexpr int kDeferring = 3;
  constexpr int kRounds = 150;
  std::atomic<int> kept{0};
  std::vector<std::thread> threads;
  // Each thread writes only to its own slot, and the slots are read after the joins, so they need
  // no lock.
  std::vector<std::string> thread_failures(kSubmitting + kDeferring);
  for (int t = 0; t < kSubmitting; ++t) {
    threads.emplace_back([&, t] {
      auto connection = OpenConnection(database_.url());
      if (!connection) return void(thread_failures[t] = connection.error().message);
      for (int r = 0; r < kRounds; ++r) {
        // Ids are spaced by thread so that none collide: thread 0 uses 1 to 150, thread 1 starts
        // at 1001, and the deferring thread 3 uses 3001 to 3150, with its second rows at 3501 to
        // 3650.
        const std::int64_t id = t * 1000 + r + 1;
        const int kind = r % 3;  // 0 keeps, 1 undoes, 2 fails
        if (kind == 0) ++kept;
        const bool handed = connection.value()->Submit(
            [id, kind](Connection& writer) {
              if (!writer.Execute("INSERT INTO items VALUES (?)", {id})) return false;
              // The work's own row is already written when the duplicate of row 0 fails. Returning
              // false must take that first row away again.
              if (kind == 2) return writer.Execute("INSERT INTO items VALUES (0)", {}).ok();
              return kind == 0;
            },
            [this, id, kind](Result<void> outcome) { Answered(id, kind == 0, outcome); });
        if (!handed) return void(thread_failures[t] = "the writer took no work");
      }
    });
  }
  for (int t = kSubmitting; t < kSubmitting + kDeferring; ++t) {
    threads.emplace_back([&, t] {
      auto connection = OpenConnection(database_.url());
      if (!connection) return void(thread_failures[t] = connection.error().message);
      Connection& db = *connection.value();
      db.DeferCommits(true);
      for (int r = 0; r < kRounds; ++r) {
        const std::int64_t id = t * 1000 + r + 1;
        if (auto added = db.Execute("INSERT INTO items VALUES (?)", {id}); !added) {
          return void(thread_failures[t] = added.error().message);
        }
        ++kept;
        // The commit may still be pending at this point, but the connection has to see its own
        // write at once.
        auto seen = db.Query("SELECT COUNT(*) FROM items WHERE id = ?", {id});
        if (!seen || seen.value().front().Int(0) != 1) {
          return void(thread_failures[t] = "a write was not there for the next read");
        }
        // The second write of the round goes through an explicit transaction, to show that Begin
        // and Commit work while commits are deferred. Only this row gets an answer; the first one
        // is covered by the read above and the final count.
        const std::int64_t later = id + 500;
        Transaction transaction(db);
        if (!transaction.Begin() || !db.Execute("INSERT INTO items VALUES (?)", {later}) ||
            !transaction.Commit()) {
          return void(thread_failures[t] = "the transaction failed");
        }
        ++kept;
        auto answer = [this, later](Result<void> outcome) { Answered(later, true, outcome); };
        // When AfterCommits returns false it has not taken the callback, so the answer is given
        // right here. Either way each round is answered once, as the expected total requires.
        if (!db.AfterCommits(answer)) answer(Result<void>{});
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (const std::string& failure : thread_failures) EXPECT_EQ(failure, "");
  // 3 x 150 submitted and 3 x 150 deferred rounds make 900 answers.
  AwaitAnswers(kSubmitting * kRounds + kDeferring * kRounds);
  EXPECT_EQ(failures_, std::vector<std::string>{});
  // Submitters keep every third row, 3 x 50 = 150, and deferring threads keep two a round, 3 x 150
  // x 2 = 900. With row 0 that makes 1051.
  EXPECT_EQ(StoredRows(), 1 + kept.load());
}

// Work submitted while another submitter's work holds the writer is run by that submitter before
// it lets the writer go, on its thread: nobody is woken to run it.
TEST_F(AnsweredAfterCommit, work_submitted_meanwhile_runs_before_the_running_submitter_returns) {
  auto first = OpenConnection(database_.url());
  auto second = OpenConnection(database_.url());
  ASSERT_TRUE(first.ok() && second.ok());
  std::mutex mutex;
  std::condition_variable wake;
  bool running = false;
  bool queued = false;
  std::thread::id second_ran_on;
  bool second_answered = false;
  std::thread submitter([&] {
    (void)first.value()->Submit(
        [&](Connection& writer) {
          std::unique_lock lock(mutex);
          running = true;
          wake.notify_all();
          // Holds the writer until the second work has been queued. The wait releases the mutex,
          // so the main thread can go on and submit.
          wake.wait(lock, [&] { return queued; });
          return writer.Execute("INSERT INTO items VALUES (1)", {}).ok();
        },
        [this](Result<void> outcome) { Answered(1, true, outcome); });
    // Submit has returned here, so the second work must already have run and been answered on this
    // very thread.
    std::lock_guard lock(mutex);
    EXPECT_TRUE(second_answered) << "the work submitted meanwhile was left for later";
    EXPECT_EQ(second_ran_on, std::this_thread::get_id());
  });
  {
    std::unique_lock lock(mutex);
    wake.wait(lock, [&] { return running; });
  }
  // This call has to return while the first work still holds the writer: the flag that lets the
  // first work finish is set only afterwards.
  ASSERT_TRUE(second.value()->Submit(
      [&](Connection& writer) {
        {
          std::lock_guard lock(mutex);
          second_ran_on = std::this_thread::get_id();
        }
        return writer.Execute("INSERT INTO items VALUES (2)", {}).ok();
      },
      [&, this](Result<void> outcome) {
        Answered(2, true, outcome);
        std::lock_guard lock(mutex);
        second_answered = true;
      }));
  {
    std::lock_guard lock(mutex);
    // Set under the mutex, so the waiting work cannot miss the change between testing the flag and
    // going to sleep.
    queued = true;
  }
  wake.notify_all();
  submitter.join();
  AwaitAnswers(2);
  EXPECT_EQ(failures_, std::vector<std::string>{});
  EXPECT_EQ(StoredRows(), 3);
}

// A transaction begun by submitted work before its first statement is the work's own share;
// one begun later nests. Either undoes exactly its own statements, and the work goes on.
TEST_F(AnsweredAfterCommit, a_transaction_inside_submitted_work_undoes_only_its_own_statements) {
  using Step = std::function<bool(Connection&)>;
  auto insert = [](std::int64_t id) -> Step {
    return [id](Connection& db) { return db.Execute("INSERT INTO items VALUES (?)", {id}).ok(); };
  };
  const Step begin = [](Connection& db) { return db.Begin().ok(); };
  const Step commit = [](Connection& db) { return db.Commit().ok(); };
  const Step rollback = [](Connection& db) { return db.Rollback().ok(); };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::int64_t> stored;
  };
  // Each case lists its steps and the ids left at the end. In the last one, the inner commit of 52
  // does not outlive the rollback of the outer transaction, so 51 and 52 both go, while 53 is
  // written after it and stays.
  const std::vector<Case> cases = {
      {"undone at once, then a write", {begin, insert(11), rollback, insert(12)}, {12}},
      {"committed", {begin, insert(21), commit}, {21}},
      {"begun after a write, undone", {insert(31), begin, insert(32), rollback}, {31}},
      {"an inner one undone, the outer committed",
       {begin, insert(41), begin, insert(42), rollback, insert(43), commit},
       {41, 43}},
      {"the outer undone after an inner committed",
       {begin, insert(51), begin, insert(52), commit, rollback, insert(53)},
       {53}},
  };
  auto connection = OpenConnection(database_.url());
  ASSERT_TRUE(connection.ok());
  for (const Case& c : cases) {
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    bool all_ran = false;
    ASSERT_TRUE(connection.value()->Submit(
        [&](Connection& writer) {
          all_ran = true;
          // The step stands before the && so that it runs even after an earlier one failed; the
          // other way round, a failure would skip the remaining steps and leave transactions open.
          for (const Step& step : c.steps) all_ran = step(writer) && all_ran;
          return true;
        },
        [&](Result<void> outcome) {
          EXPECT_TRUE(outcome.ok()) << c.name;
          std::lock_guard lock(mutex);
          done = true;
          wake.notify_all();
        }));
    // The steps and the answer refer to locals of this loop round, and the rows are final only
    // once the answer has come, so the round waits for it.
    std::unique_lock lock(mutex);
    ASSERT_TRUE(wake.wait_for(lock, std::chrono::seconds(10), [&] { return done; })) << c.name;
    EXPECT_TRUE(all_ran) << c.name;
    auto rows = checker_->Query("SELECT id FROM items WHERE id > 0 ORDER BY id", {});
    ASSERT_TRUE(rows.ok());
    std::vector<std::int64_t> stored;
    for (const SqlRow& row : rows.value()) stored.push_back(row.Int(0));
    EXPECT_EQ(stored, c.stored) << c.name;
    // Clears the case's rows but keeps row 0, so the next case starts from the same table.
    ASSERT_TRUE(checker_->Execute("DELETE FROM items WHERE id > 0", {}).ok());
  }
}

}  // namespace
}  // namespace zelvaro::backend::testing

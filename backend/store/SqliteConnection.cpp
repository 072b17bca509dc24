#include "backend/store/SqliteConnection.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zelvaro::backend {
namespace {

// One open database handle with its cache of prepared statements. Not thread-safe.
class SqliteHandle {
 public:
  static Result<std::unique_ptr<SqliteHandle>> Open(const std::string& path) {
    sqlite3* database = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &database, flags, nullptr) != SQLITE_OK) {
      std::string message = database ? sqlite3_errmsg(database) : "out of memory";
      sqlite3_close(database);
      return MakeError("cannot open sqlite database " + path + ": " + message);
    }
    sqlite3_busy_timeout(database, 10000);
    auto handle = std::unique_ptr<SqliteHandle>(new SqliteHandle(database));
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
                               "PRAGMA foreign_keys=ON"}) {
      auto done = handle->Exec(pragma);
      if (!done) return done.error();
    }
    return handle;
  }

  ~SqliteHandle() {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(database_);
  }
  SqliteHandle(const SqliteHandle&) = delete;
  SqliteHandle& operator=(const SqliteHandle&) = delete;

  bool InTransaction() const { return !sqlite3_get_autocommit(database_); }
  sqlite3* raw() const { return database_; }

  Result<sqlite3_stmt*> Prepare(std::string_view sql) {
    auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(database_, sql.data(), static_cast<int>(sql.size()),
                           SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
      return MakeError(std::string("sqlite prepare: ") + sqlite3_errmsg(database_));
    }
    statements_.emplace(std::string(sql), statement);
    return statement;
  }

  Result<SqlRows> Run(sqlite3_stmt* statement, const std::vector<SqlValue>& params) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    for (std::size_t i = 0; i < params.size(); ++i) Bind(statement, static_cast<int>(i + 1), params[i]);
    SqlRows rows;
    for (;;) {
      int step = sqlite3_step(statement);
      if (step == SQLITE_DONE) break;
      if (step != SQLITE_ROW) {
        std::string message = sqlite3_errmsg(database_);
        sqlite3_reset(statement);
        return MakeError("sqlite: " + message);
      }
      rows.push_back(ReadRow(statement));
    }
    sqlite3_reset(statement);
    return rows;
  }

  // A statement without parameters or rows (BEGIN, COMMIT, ROLLBACK), prepared once.
  Result<void> RunCached(std::string_view sql) {
    auto prepared = Prepare(sql);
    if (!prepared) return prepared.error();
    auto done = Run(prepared.value(), {});
    if (!done) return done.error();
    return {};
  }

  Result<void> Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(database_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      std::string text = message ? message : "unknown error";
      sqlite3_free(message);
      return MakeError("sqlite: " + text);
    }
    return {};
  }

 private:
  explicit SqliteHandle(sqlite3* database) : database_(database) {}

  static void Bind(sqlite3_stmt* statement, int index, const SqlValue& value) {
    if (auto* number = std::get_if<std::int64_t>(&value)) {
      sqlite3_bind_int64(statement, index, *number);
    } else if (auto* real = std::get_if<double>(&value)) {
      sqlite3_bind_double(statement, index, *real);
    } else if (auto* text = std::get_if<std::string>(&value)) {
      // Not copied: the parameters outlive the statement's run, and the next run binds anew.
      sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()),
                        SQLITE_STATIC);
    } else {
      sqlite3_bind_null(statement, index);
    }
  }

  static SqlRow ReadRow(sqlite3_stmt* statement) {
    SqlRow row;
    int count = sqlite3_column_count(statement);
    row.columns.reserve(count);
    for (int c = 0; c < count; ++c) {
      switch (sqlite3_column_type(statement, c)) {
        case SQLITE_INTEGER: row.columns.emplace_back(sqlite3_column_int64(statement, c)); break;
        case SQLITE_FLOAT: row.columns.emplace_back(sqlite3_column_double(statement, c)); break;
        case SQLITE_NULL: row.columns.emplace_back(nullptr); break;
        default: {
          auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
          row.columns.emplace_back(std::string(text, sqlite3_column_bytes(statement, c)));
        }
      }
    }
    return row;
  }

  // Looked up by the caller's text without copying it.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  sqlite3* database_;
  std::unordered_map<std::string, sqlite3_stmt*, TextHash, std::equal_to<>> statements_;
};

Result<SqlRows> RunOn(SqliteHandle& handle, std::string_view sql,
                      const std::vector<SqlValue>& params) {
  auto prepared = handle.Prepare(sql);
  if (!prepared) return prepared.error();
  return handle.Run(prepared.value(), params);
}

// What submitted work runs on: the writing handle, inside the work's own savepoint of the open
// group transaction. A transaction the work begins nests as a savepoint within it; one it
// begins before any statement is the work's savepoint itself, which already undoes exactly
// that much: two statements fewer for a work that is one transaction (most are).
class WriterView final : public Connection {
 public:
  explicit WriterView(SqliteHandle& handle) : handle_(handle) {}

  // Before each work, inside its fresh savepoint.
  void StartShare() {
    fresh_ = true;
    levels_.clear();
  }

  SqlDialect dialect() const override { return SqlDialect::Sqlite; }
  Result<SqlRows> Query(std::string_view sql, const std::vector<SqlValue>& params) override {
    fresh_ = false;
    return RunOn(handle_, sql, params);
  }
  Result<void> Begin() override {
    if (fresh_) {
      fresh_ = false;
      levels_.push_back(Level::Share);
      return {};
    }
    auto begun = handle_.RunCached("SAVEPOINT nested");
    if (begun) levels_.push_back(Level::Nested);
    return begun;
  }
  Result<void> Commit() override {
    auto level = Close();
    if (!level) return level.error();
    if (level.value() == Level::Share) return {};
    return handle_.RunCached("RELEASE nested");
  }
  Result<void> Rollback() override {
    auto level = Close();
    if (!level) return level.error();
    // The share's savepoint stays open after ROLLBACK TO; its work releases it as usual.
    if (level.value() == Level::Share) return handle_.RunCached("ROLLBACK TO share");
    auto undone = handle_.RunCached("ROLLBACK TO nested");
    auto released = handle_.RunCached("RELEASE nested");
    return undone ? released : undone;
  }
  Result<void> LockKey(std::int64_t) override { return {}; }

 private:
  enum class Level { Share, Nested };
  // The innermost open transaction, taken off the stack.
  Result<Level> Close() {
    if (levels_.empty()) return MakeError("sqlite: no transaction is open");
    const Level level = levels_.back();
    levels_.pop_back();
    return level;
  }
  SqliteHandle& handle_;
  bool fresh_ = false;
  std::vector<Level> levels_;
};

// Every write of this process to one database file goes through one handle, taken in turn.
// SQLite lets one writer in at a time anyway, and a writer that finds the file locked sleeps a
// millisecond and more in its busy handler; worse, a handle drops its whole page cache whenever
// another handle has written, so writers on several handles kept reading the same pages again.
// One writing handle keeps its cache; only writers of other processes (the admin tool, say)
// still meet SQLite's own lock.
//
// Writers that queue up behind one another share one transaction: each caller's statements run
// inside a savepoint of the open group transaction, and the last caller in line (or the one that
// fills the group) commits it for all of them. Every caller still returns only after the commit
// that holds its statements, with that commit's outcome, so nothing is answered before it is
// stored; a commit costs the log writes and locks of one, however many callers it carries.
//
// Work submitted without waiting (Connection::Submit) that finds the writer free runs at once on
// the caller's thread, and so does what others submit meanwhile, each in a share of its own,
// before that caller lets the writer go: a submitter that finds the writer busy only queues,
// and nobody is woken for its work. What is left over (more than one caller should run for
// others, or queued while a caller waits for the lock) goes to a thread of the writer's own,
// which takes the writer like any caller and runs it back to back. Completions are called when
// the group holding them commits, whoever commits it.
//
// The writer does not checkpoint: a checkpoint flushes the log and the database file to disk,
// and done inside a commit it held up every writer behind it for milliseconds. A thread of its
// own runs them beside the writer once the log has grown past kCheckpointPages: four times
// SQLite's automatic threshold (16 MB of log at 4 KB pages), because a checkpoint copies and
// syncs each page once however often it was written since the last, and the pages written most
// (the queue's, the profiles') are few, so a longer log costs fewer copies and syncs per write.
class SharedWriter {
 public:
  static constexpr int kCheckpointPages = 4000;

  static Result<std::shared_ptr<SharedWriter>> Open(const std::string& path) {
    auto handle = SqliteHandle::Open(path);
    if (!handle) return handle.error();
    auto checkpoints = SqliteHandle::Open(path);
    if (!checkpoints) return checkpoints.error();
    auto writer = std::shared_ptr<SharedWriter>(
        new SharedWriter(std::move(handle).value(), std::move(checkpoints).value()));
    // Replaces the automatic checkpoint of the writing handle.
    sqlite3_wal_hook(writer->handle->raw(), &SharedWriter::OnCommit, writer.get());
    writer->checkpointer_ = std::thread([raw = writer.get()] { raw->RunCheckpoints(); });
    writer->submitted_thread_ = std::thread([raw = writer.get()] { raw->RunSubmitted(); });
    return writer;
  }

  ~SharedWriter() {
    {
      std::lock_guard lock(submitted_mutex_);
      submitted_stopping_ = true;
    }
    submitted_wake_.notify_one();
    submitted_thread_.join();
    {
      std::lock_guard lock(checkpoint_mutex_);
      stopping_ = true;
    }
    checkpoint_wake_.notify_one();
    checkpointer_.join();
  }

  // Takes the writer and opens the caller's share of the group transaction. On failure the
  // writer is released again.
  Result<void> Enter(std::unique_lock<std::mutex>& lock) {
    ++queued_;
    lock.lock();
    --queued_;
    ++entries_;
    if (!group_open_) {
      auto begun = handle->RunCached("BEGIN IMMEDIATE");
      if (!begun) {
        lock.unlock();
        return begun;
      }
      group_open_ = true;
      group_shares_ = 0;
    }
    auto saved = handle->RunCached("SAVEPOINT share");
    if (!saved) {
      (void)Close(lock, false);
      return saved;
    }
    return {};
  }

  // Ends the caller's share, keeping or undoing its statements, and releases the writer. A kept
  // share returns once the group holding it is committed, with that commit's outcome; or, given
  // `deferred`, at once, with the group to wait for stored there (0 when it is committed).
  Result<void> Finish(std::unique_lock<std::mutex>& lock, bool keep,
                      std::uint64_t* deferred = nullptr) {
    Result<void> ended = keep ? handle->RunCached("RELEASE share") : Result<void>{};
    if (!keep || !ended) {
      (void)handle->RunCached("ROLLBACK TO share");
      (void)handle->RunCached("RELEASE share");
    }
    if (!ended) keep = false;
    auto closed = Close(lock, keep, deferred);
    if (!ended) return ended;
    return closed;
  }

  // Work that finds the writer free and nobody draining the queue runs at once on the caller's
  // thread, with what comes in meanwhile: waking the writer's thread and the caller's again
  // would cost more than the work itself. Work that finds someone draining is left to them;
  // otherwise (the writer held by a transaction) it wakes the writer's thread. A caller that
  // holds the writer itself (inside a transaction) only queues. The writer is only tried with
  // the queue's lock held, never waited for, so the two locks cannot deadlock.
  void Submit(Connection::WriteWork work, Connection::WriteDone done, bool holds_writer) {
    std::unique_lock<std::mutex> lock(mutex, std::defer_lock);
    {
      std::lock_guard queue(submitted_mutex_);
      if (holds_writer || draining_ || !submitted_.empty() || !lock.try_lock()) {
        submitted_.push_back({std::move(work), std::move(done)});
        if (!draining_) submitted_wake_.notify_one();
        return;
      }
      draining_ = true;
    }
    ++entries_;
    std::deque<SubmittedWork> alone;
    alone.push_back({std::move(work), std::move(done)});
    (void)RunHeld(lock, alone, kMostShares);
  }

  // A read on the writing handle, whose cache never goes cold, when the writer is free and no
  // transaction is open on it: a reading handle drops its whole cache after every write of
  // the writer and reads each page again. What others submit meanwhile only queues, as behind
  // a submitter; the reader leaves it to the writer's thread instead of running it, so that
  // the read's answer waits for nobody else's writes. Nothing when the writer is busy; the
  // caller then reads on its own handle.
  std::optional<Result<SqlRows>> ReadIfFree(std::string_view sql,
                                            const std::vector<SqlValue>& params) {
    std::unique_lock<std::mutex> lock(mutex, std::defer_lock);
    {
      std::lock_guard queue(submitted_mutex_);
      if (draining_ || !submitted_.empty() || !lock.try_lock()) return std::nullopt;
      if (group_open_) return std::nullopt;
      draining_ = true;
    }
    ++entries_;
    std::optional<Result<SqlRows>> rows = RunOn(*handle, sql, params);
    {
      std::lock_guard queue(submitted_mutex_);
      draining_ = false;
      if (!submitted_.empty()) submitted_wake_.notify_one();
    }
    lock.unlock();
    return rows;
  }

  // How many groups were committed: a reading handle that read before the last of them has
  // dropped its cache.
  std::uint64_t Commits() const { return commits_.load(std::memory_order_relaxed); }

  std::mutex mutex;
  std::unique_ptr<SqliteHandle> handle;  // guarded by mutex

 private:
  static constexpr int kMostShares = 32;  // bounds how long the first share of a group waits

  // With the writer held, after the caller's share was released or undone.
  Result<void> Close(std::unique_lock<std::mutex>& lock, bool kept,
                     std::uint64_t* deferred = nullptr) {
    // SQLite itself rolls the whole transaction back after some errors (a full disk, say):
    // every share of the group is lost.
    if (!handle->InTransaction()) {
      group_open_ = false;
      Completions completions = Settle(MakeError("sqlite: the transaction was rolled back"));
      lock.unlock();
      Deliver(completions);
      return MakeError("sqlite: the transaction was rolled back");
    }
    if (kept) ++group_shares_;
    const std::uint64_t group = group_;
    if (queued_ > 0 && group_shares_ < kMostShares) {
      lock.unlock();
      if (!kept) return {};
      if (deferred) {
        *deferred = group;
        return {};
      }
      return AwaitCommit(group);
    }
    Completions completions = CommitGroup();
    lock.unlock();
    Deliver(completions);
    return kept ? completions.outcome : Result<void>{};
  }

  // A settled group's outcome and the completions of the submitted work it held.
  struct Completions {
    Result<void> outcome;
    std::vector<Connection::WriteDone> done;
  };

  // With the writer held and the group open.
  Completions CommitGroup() {
    Result<void> committed = handle->RunCached("COMMIT");
    commits_.fetch_add(1, std::memory_order_relaxed);
    if (!committed && handle->InTransaction()) (void)handle->RunCached("ROLLBACK");
    group_open_ = false;
    return Settle(committed);
  }

  // Without the writer: wakes the callers waiting on settled groups and calls the completions.
  void Deliver(Completions& completions) {
    settled_.notify_all();
    for (auto& done : completions.done) done(completions.outcome);
  }

  // Records the open group's outcome for the shares waiting on it; the next group begins. The
  // caller wakes them once it has let go of the writer: waking a whole group takes longer than
  // most shares hold the writer.
  Completions Settle(const Result<void>& outcome) {
    Completions completions{outcome, {}};
    {
      std::lock_guard done(settled_mutex_);
      settled_through_ = group_;
      if (auto waiting = waiting_.find(group_); waiting != waiting_.end()) {
        completions.done = std::move(waiting->second);
        waiting_.erase(waiting);
      }
      if (!outcome) failed_groups_[group_] = outcome.error().message;
      while (!failed_groups_.empty() && failed_groups_.begin()->first + 1024 < group_) {
        failed_groups_.erase(failed_groups_.begin());
      }
    }
    ++group_;
    return completions;
  }

  struct SubmittedWork {
    Connection::WriteWork work;
    Connection::WriteDone done;
  };

  void RunSubmitted() {
    std::unique_lock<std::mutex> lock(mutex, std::defer_lock);
    for (;;) {
      std::deque<SubmittedWork> batch;
      {
        std::unique_lock wait(submitted_mutex_);
        submitted_wake_.wait(wait, [this] { return submitted_stopping_ || !submitted_.empty(); });
        if (submitted_.empty()) return;
        batch.swap(submitted_);
        draining_ = true;
      }
      RunBatch(lock, batch);
    }
  }

  void RunBatch(std::unique_lock<std::mutex>& lock, std::deque<SubmittedWork>& batch) {
    ++queued_;
    lock.lock();
    --queued_;
    const std::uint64_t entries = RunHeld(lock, batch, std::numeric_limits<int>::max());
    // A woken caller takes the lock only some microseconds later; this thread, running, would
    // take it back first every time and keep the callers out while work keeps coming.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
    while (queued_ > 0 && entries_ == entries && std::chrono::steady_clock::now() < until) {
      std::this_thread::yield();
    }
  }

  // With the writer held and draining_ set: runs the batch in shares of the open group (a new
  // one after every kMostShares), and what is submitted meanwhile, up to `most` pieces in all,
  // as long as no caller waits for the writer: what comes while a share runs joins its group,
  // what comes while the group commits starts the next. Leaves the rest to the writer's thread,
  // lets the writer go and calls the completions not called yet. Returns entries_ as it was on
  // letting go.
  std::uint64_t RunHeld(std::unique_lock<std::mutex>& lock, std::deque<SubmittedWork>& batch,
                        int most) {
    int taken = 0;
    std::vector<std::pair<Connection::WriteDone, Result<void>>> answered;  // kept nothing
    std::vector<Completions> settled;
    auto take_more = [&] {
      std::lock_guard queue(submitted_mutex_);
      if (taken < most && queued_ == 0 && !submitted_.empty()) {
        batch.swap(submitted_);
        return true;
      }
      return false;
    };
    for (;;) {
      while (!batch.empty()) {
        SubmittedWork next = std::move(batch.front());
        batch.pop_front();
        ++taken;
        if (auto ran = RunShare(next); !ran) {
          answered.emplace_back(std::move(next.done), ran.error());
        } else if (!ran.value()) {
          answered.emplace_back(std::move(next.done), Result<void>{});
        }
        if (group_open_ && !handle->InTransaction()) {
          group_open_ = false;
          settled.push_back(Settle(MakeError("sqlite: the transaction was rolled back")));
        }
        if (group_open_ && group_shares_ >= kMostShares) settled.push_back(CommitGroup());
        if (batch.empty()) (void)take_more();
      }
      if (group_open_ && queued_ == 0) settled.push_back(CommitGroup());
      if (!take_more()) break;
      // Those committed need not wait for the next group.
      for (auto& completions : settled) Deliver(completions);
      settled.clear();
    }
    {
      // Submitters look at draining_ under this lock: from here on they wake the writer's
      // thread for what they queue, and for what is left now.
      std::lock_guard queue(submitted_mutex_);
      draining_ = false;
      if (!submitted_.empty()) submitted_wake_.notify_one();
    }
    const std::uint64_t entries = entries_;
    lock.unlock();
    for (auto& completions : settled) Deliver(completions);
    for (auto& [done, outcome] : answered) done(outcome);
    return entries;
  }

  // One piece of submitted work in a share of the group (begun if none is open): true when it
  // is kept, and its completion then waits for the group's commit; false when it was undone.
  Result<bool> RunShare(SubmittedWork& submitted) {
    if (!group_open_) {
      auto begun = handle->RunCached("BEGIN IMMEDIATE");
      if (!begun) return begun.error();
      group_open_ = true;
      group_shares_ = 0;
    }
    auto saved = handle->RunCached("SAVEPOINT share");
    if (!saved) return saved.error();
    bool keep = false;
    view_.StartShare();
    try {
      keep = submitted.work(view_);
    } catch (const std::exception&) {
      keep = false;  // undone; its completion still comes
    }
    Result<void> ended = keep ? handle->RunCached("RELEASE share") : Result<void>{};
    if (!keep || !ended) {
      (void)handle->RunCached("ROLLBACK TO share");
      (void)handle->RunCached("RELEASE share");
    }
    if (!ended) return ended.error();
    if (!keep) return false;
    ++group_shares_;
    WhenSettled(group_, std::move(submitted.done));
    return true;
  }

  // The outcome of a settled group.
  Result<void> OutcomeOf(std::uint64_t group) {
    auto failed = failed_groups_.find(group);
    if (failed != failed_groups_.end()) return MakeError(failed->second);
    return {};
  }

 public:
  // Calls `done` with the group's outcome once it is settled: at once when it is already.
  void WhenSettled(std::uint64_t group, Connection::WriteDone done) {
    std::unique_lock lock(settled_mutex_);
    if (settled_through_ < group) {
      waiting_[group].push_back(std::move(done));
      return;
    }
    Result<void> outcome = OutcomeOf(group);
    lock.unlock();
    done(outcome);
  }

  Result<void> AwaitCommit(std::uint64_t group) {
    std::unique_lock done(settled_mutex_);
    settled_.wait(done, [&] { return settled_through_ >= group; });
    return OutcomeOf(group);
  }

 private:

  std::atomic<int> queued_{0};  // callers waiting to take the writer
  std::atomic<std::uint64_t> entries_{0};  // times a caller took it
  std::atomic<std::uint64_t> commits_{0};
  bool group_open_ = false;     // guarded by mutex
  int group_shares_ = 0;        // shares kept in the open group; guarded by mutex
  std::uint64_t group_ = 1;     // the open or next group; guarded by mutex
  std::mutex settled_mutex_;
  std::condition_variable settled_;
  std::uint64_t settled_through_ = 0;                   // guarded by settled_mutex_
  std::map<std::uint64_t, std::string> failed_groups_;  // guarded by settled_mutex_
  // Completions by the group they wait for; guarded by settled_mutex_.
  std::map<std::uint64_t, std::vector<Connection::WriteDone>> waiting_;
  WriterView view_{*handle};                        // used with the writer held

  std::mutex submitted_mutex_;
  std::condition_variable submitted_wake_;
  std::deque<SubmittedWork> submitted_;  // guarded by submitted_mutex_
  bool submitted_stopping_ = false;      // guarded by submitted_mutex_
  // Someone holds the writer, or is about to, and looks at submitted_ before letting it go;
  // guarded by submitted_mutex_.
  bool draining_ = false;
  std::thread submitted_thread_;

  SharedWriter(std::unique_ptr<SqliteHandle> writer, std::unique_ptr<SqliteHandle> checkpoints)
      : handle(std::move(writer)), checkpoints_(std::move(checkpoints)) {}

  static int OnCommit(void* self, sqlite3*, const char*, int log_pages) {
    if (log_pages >= kCheckpointPages) {
      auto* writer = static_cast<SharedWriter*>(self);
      {
        std::lock_guard lock(writer->checkpoint_mutex_);
        writer->checkpoint_due_ = true;
      }
      writer->checkpoint_wake_.notify_one();
    }
    return SQLITE_OK;
  }

  // Passive checkpoints copy what no reader still needs and never wait. The first copies the
  // bulk of the log beside the writer; the second, with the writer held, copies the little
  // written meanwhile, so that the whole log is in the database file and the next write starts
  // the log over instead of growing it without end.
  void RunCheckpoints() {
    std::unique_lock lock(checkpoint_mutex_);
    for (;;) {
      checkpoint_wake_.wait(lock, [this] { return stopping_ || checkpoint_due_; });
      if (stopping_) return;
      checkpoint_due_ = false;
      lock.unlock();
      Checkpoint();
      {
        std::lock_guard writer(mutex);
        Checkpoint();
      }
      lock.lock();
    }
  }

  void Checkpoint() {
    sqlite3_wal_checkpoint_v2(checkpoints_->raw(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                              nullptr);
  }

  std::unique_ptr<SqliteHandle> checkpoints_;  // used by the checkpoint thread only
  std::mutex checkpoint_mutex_;
  std::condition_variable checkpoint_wake_;
  bool checkpoint_due_ = false;  // guarded by checkpoint_mutex_
  bool stopping_ = false;        // guarded by checkpoint_mutex_
  std::thread checkpointer_;
};

Result<std::shared_ptr<SharedWriter>> WriterFor(const std::string& path) {
  static std::mutex registry_mutex;
  static std::map<std::string, std::weak_ptr<SharedWriter>> registry;
  std::error_code ignored;
  const std::string key = std::filesystem::weakly_canonical(path, ignored).string();
  std::lock_guard guard(registry_mutex);
  if (auto writer = registry[key].lock()) return writer;
  auto writer = SharedWriter::Open(path);
  if (!writer) return writer.error();
  registry[key] = writer.value();
  return writer;
}

// Reads outside a transaction run on the connection's own handle, in parallel with other
// connections; transactions and every statement that writes run on the shared writer.
class SqliteConnection final : public Connection {
 public:
  SqliteConnection(std::unique_ptr<SqliteHandle> reader, std::shared_ptr<SharedWriter> writer)
      : reader_(std::move(reader)), writer_(std::move(writer)), writing_(writer_->mutex, std::defer_lock) {}
  // A transaction still open undoes its share, so that the group it belongs to gets committed.
  ~SqliteConnection() override {
    if (writing_.owns_lock()) (void)writer_->Finish(writing_, false);
  }

  SqlDialect dialect() const override { return SqlDialect::Sqlite; }

  Result<SqlRows> Query(std::string_view sql, const std::vector<SqlValue>& params) override {
    if (writing_.owns_lock()) return RunOn(*writer_->handle, sql, params);
    auto prepared = reader_->Prepare(sql);
    if (!prepared) return prepared.error();
    if (sqlite3_stmt_readonly(prepared.value())) {
      // A read after a write of this connection sees it.
      if (auto settled = AwaitPending(); !settled) return settled.error();
      return reader_->Run(prepared.value(), params);
    }
    std::unique_lock<std::mutex> single_write(writer_->mutex, std::defer_lock);
    if (auto entered = writer_->Enter(single_write); !entered) return entered.error();
    auto rows = RunOn(*writer_->handle, sql, params);
    auto finished = writer_->Finish(single_write, rows.ok(), Deferred());
    if (rows && !finished) return finished.error();
    return rows;
  }

  // On the writer's handle when the reading handle's cache has gone cold since its last read
  // and the writer is free; otherwise as Query.
  Result<SqlRows> QueryShort(std::string_view sql, const std::vector<SqlValue>& params) override {
    if (writing_.owns_lock()) return Query(sql, params);
    const std::uint64_t commits = writer_->Commits();
    if (commits != reader_read_at_ && pending_ == 0) {
      auto prepared = reader_->Prepare(sql);
      if (!prepared) return prepared.error();
      if (sqlite3_stmt_readonly(prepared.value())) {
        if (auto rows = writer_->ReadIfFree(sql, params)) return std::move(*rows);
      }
    }
    reader_read_at_ = commits;
    return Query(sql, params);
  }

  Result<void> Begin() override {
    if (writing_.owns_lock()) return MakeError("sqlite: a transaction is already open");
    return writer_->Enter(writing_);
  }
  // A commit that fails is rolled back, so the writer is usable again and nothing half-done
  // stays behind.
  Result<void> Commit() override {
    if (!writing_.owns_lock()) return MakeError("sqlite: no transaction is open");
    return writer_->Finish(writing_, true, Deferred());
  }
  Result<void> Rollback() override {
    if (!writing_.owns_lock()) return MakeError("sqlite: no transaction is open");
    return writer_->Finish(writing_, false);
  }
  Result<void> LockKey(std::int64_t) override { return {}; }
  bool Submit(WriteWork work, WriteDone done) override {
    writer_->Submit(std::move(work), std::move(done), writing_.owns_lock());
    return true;
  }
  void DeferCommits(bool defer) override { defer_ = defer; }
  bool AfterCommits(WriteDone done) override {
    if (pending_ == 0) return false;
    writer_->WhenSettled(std::exchange(pending_, 0), std::move(done));
    return true;
  }

 private:
  std::uint64_t* Deferred() { return defer_ ? &pending_ : nullptr; }
  Result<void> AwaitPending() {
    if (pending_ == 0) return {};
    return writer_->AwaitCommit(std::exchange(pending_, 0));
  }

  std::unique_ptr<SqliteHandle> reader_;
  std::shared_ptr<SharedWriter> writer_;
  std::unique_lock<std::mutex> writing_;  // held from Begin until Commit or Rollback
  bool defer_ = false;
  std::uint64_t pending_ = 0;  // the group holding this connection's last deferred write
  std::uint64_t reader_read_at_ = 0;  // the writer's Commits() when QueryShort last read on reader_
};

}  // namespace

Result<std::unique_ptr<Connection>> OpenSqlite(const std::string& path) {
  // Each handle to ":memory:" would be a database of its own.
  if (path.empty() || path == ":memory:") return MakeError("an SQLite database needs a file path");
  // SQLite counts every allocation under one process-wide mutex unless told not to; with
  // several threads reading at once that mutex was the busiest lock of the process. The
  // setting must come before SQLite initialises; later it is refused, harmlessly.
  static const int kNoMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)kNoMemoryStatistics;
  auto reader = SqliteHandle::Open(path);
  if (!reader) return reader.error();
  auto writer = WriterFor(path);
  if (!writer) return writer.error();
  return std::unique_ptr<Connection>(
      std::make_unique<SqliteConnection>(std::move(reader).value(), std::move(writer).value()));
}

}  // namespace zelvaro::backend

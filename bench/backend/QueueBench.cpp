// The queue's writes without the server: a join and its cancel on SQLite, one after the other as
// one phone sends them. Beside cpu-per-request.sh's join/wait/cancel cycle, this tells the
// database's share of it. The back-end links mimalloc and this does not: preload it
// (LD_PRELOAD=libmimalloc.so.2) to compare.
#include <benchmark/benchmark.h>

#include "backend/store/Connection.h"
#include "backend/store/MatchStore.h"
#include "backend/store/Migrations.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <functional>
#include <string>
#include <thread>

namespace zelvaro::backend {
namespace {

// A fresh database of this process's own, gone with the benchmark.
class QueueDatabase {
 public:
  QueueDatabase()
      : path_((std::filesystem::temp_directory_path() /
               ("zelvaro-queue-bench-" + std::to_string(::getpid()) + ".db"))
                  .string()) {
    Remove();
    auto connection = OpenConnection("sqlite:" + path_);
    if (connection && Migrate(*connection.value())) connection_ = std::move(connection).value();
  }
  ~QueueDatabase() {
    connection_.reset();
    Remove();
  }
  Connection* connection() { return connection_.get(); }

 private:
  void Remove() {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix, ignored);
  }
  std::string path_;
  std::unique_ptr<Connection> connection_;
};

void BM_JoinAndCancel(benchmark::State& state) {
  QueueDatabase database;
  if (!database.connection()) return state.SkipWithError("cannot open the database");
  Connection& db = *database.connection();
  std::int64_t n = 0;
  auto failed = std::make_shared<std::atomic<int>>(0);
  auto answered = std::make_shared<std::atomic<std::int64_t>>(0);
  std::int64_t submitted = 0;
  // Handed to the writer as the routes hand them, each after the last one's answer, as one
  // phone sends them: the writer is then free, so each runs at once on this thread in a commit
  // of its own (unless a checkpoint holds the writer, which then runs it).
  auto submit = [&](std::function<bool(MatchStore&)> write) {
    ++submitted;
    const bool handed = db.Submit(
        [write, failed](Connection& writer) {
          MatchStore store(writer);
          if (!write(store)) ++*failed;
          return true;
        },
        [failed, answered](Result<void> outcome) {
          if (!outcome) ++*failed;
          ++*answered;
        });
    if (!handed) ++*failed, ++*answered;
    while (answered->load() < submitted) std::this_thread::yield();
  };
  for (auto _ : state) {
    const std::string ticket = std::to_string(1000000000 + n);
    const std::int64_t now = 1000 + n;
    submit([ticket, now](MatchStore& store) {
      return store.Join("bench", "k" + ticket, 1, ticket, now, {}).ok();
    });
    submit([ticket](MatchStore& store) { return store.Cancel(ticket, "bench").ok(); });
    ++n;
  }
  if (*failed > 0) state.SkipWithError("a join or cancel failed");
}
BENCHMARK(BM_JoinAndCancel);

}  // namespace
}  // namespace zelvaro::backend

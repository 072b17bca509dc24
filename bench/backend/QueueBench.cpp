// The queue's writes without the server: a join and its cancel on SQLite, one after the other as
// one phone sends them. Beside cpu-per-request.sh's join/wait/cancel cycle, this tells the
// database's share of it. The back-end links mimalloc and this does not: preload it
// (LD_PRELOAD=libmimalloc.so.2) to compare.
#include <benchmark/benchmark.h>

#include "backend/store/Connection.h"
#include "backend/store/MatchStore.h"
#include "backend/store/Migrations.h"

#include <unistd.h>

#include <filesystem>
#include <string>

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
  MatchStore store(*database.connection());
  std::int64_t n = 0;
  for (auto _ : state) {
    const std::string ticket = std::to_string(1000000000 + n);
    auto joined = store.Join("bench", "k" + ticket, 1, ticket, 1000 + n, {});
    auto cancelled = store.Cancel(ticket, "bench");
    benchmark::DoNotOptimize(joined.ok() && cancelled.ok());
    ++n;
  }
}
BENCHMARK(BM_JoinAndCancel);

}  // namespace
}  // namespace zelvaro::backend

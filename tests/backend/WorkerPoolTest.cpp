#include "backend/http/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <set>

namespace zelvaro::backend::testing {
namespace {

// Work posted from many threads at once, and work posted by work, all runs exactly once before
// Join returns, whether the pool has fewer threads than posters or more.
TEST(WorkerPool, runs_everything_posted_from_anywhere_once_before_join_returns) {
  for (int threads : {1, 3, 16}) {
    constexpr int kPosters = 8, kEach = 2000;
    std::atomic<int> ran{0}, followed{0};
    {
      WorkerPool pool(threads);
      std::vector<std::thread> posters;
      for (int p = 0; p < kPosters; ++p) {
        posters.emplace_back([&] {
          for (int i = 0; i < kEach; ++i) {
            pool.Post([&] {
              if (ran.fetch_add(1) % 100 == 0) pool.Post([&] { followed.fetch_add(1); });
            });
          }
        });
      }
      for (auto& poster : posters) poster.join();
      pool.Join();
      EXPECT_EQ(ran.load(), kPosters * kEach) << threads << " threads";
      EXPECT_EQ(followed.load(), kPosters * kEach / 100) << threads << " threads";
    }
  }
}

// Work that waits for other work is not left behind it: each thread takes the next posted work
// while the others are busy.
TEST(WorkerPool, busy_threads_leave_posted_work_to_the_idle_ones) {
  constexpr int kThreads = 4;
  WorkerPool pool(kThreads);
  std::latch all_running(kThreads);
  std::mutex mutex;
  std::set<std::thread::id> ids;
  for (int i = 0; i < kThreads; ++i) {
    pool.Post([&] {
      {
        std::lock_guard lock(mutex);
        ids.insert(std::this_thread::get_id());
      }
      all_running.arrive_and_wait();
    });
  }
  pool.Join();
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(kThreads));
}

}  // namespace
}  // namespace zelvaro::backend::testing

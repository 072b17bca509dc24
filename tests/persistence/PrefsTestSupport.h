#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "persistence/PrefsFiles.h"
#include "persistence/PrefsSettings.h"
#include "persistence/SaveScheduler.h"

namespace zelvaro::testing {

// Runs nothing by itself: the test decides when the worker runs, when the continuation reaches
// the main thread and what time it is.
class ManualSaveScheduler : public SaveScheduler {
 public:
  void RunInBackground(std::function<void()> work, std::function<void()> continuation) override {
    std::lock_guard lock(mutex_);
    ++workers_started_;
    workers_.push_back([this, work = std::move(work), continuation = std::move(continuation)] {
      work();
      std::lock_guard inner(mutex_);
      continuations_.push_back(continuation);
    });
  }
  double Now() const override { return now; }

  // Runs the oldest pending worker task on the calling thread; false when there is none.
  bool RunWorker() { return RunOldest(workers_); }
  bool RunContinuation() { return RunOldest(continuations_); }
  // Runs the oldest worker and then its continuation: one whole asynchronous save.
  void FinishSave() {
    ASSERT_TRUE(RunWorker());
    ASSERT_TRUE(RunContinuation());
  }
  int workers_started() const {
    std::lock_guard lock(mutex_);
    return workers_started_;
  }
  std::size_t pending_workers() const {
    std::lock_guard lock(mutex_);
    return workers_.size();
  }

  double now = 0.0;

 private:
  bool RunOldest(std::deque<std::function<void()>>& queue) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (queue.empty()) return false;
      task = std::move(queue.front());
      queue.pop_front();
    }
    task();
    return true;
  }

  mutable std::mutex mutex_;
  std::deque<std::function<void()>> workers_;
  std::deque<std::function<void()>> continuations_;
  int workers_started_ = 0;
};

// A fresh directory per test, removed afterwards.
class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelvaro-prefs-XXXXXX");
    path_ = ::mkdtemp(pattern.data());
  }
  ~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline PrefsLocation TestLocation(const std::filesystem::path& directory) {
  return PrefsLocation{directory.string(), "org.zelvaro.tests", KeyDerivationSettings{}};
}

inline Bytes ReadBytes(const std::filesystem::path& path) {
  Result<std::optional<Bytes>> contents = ReadWholeFile(path);
  if (!contents || !contents.value()) return {};
  return *contents.value();
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  ASSERT_TRUE(WriteFileAtomic(path, bytes).ok());
}

}  // namespace zelvaro::testing

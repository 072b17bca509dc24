/*
 * Connections opened up front sit in idle_ until Acquire moves one into a Lease, whose destructor
 * hands it back through Return. The mutex guards idle_, and the condition variable wakes a waiting
 * Acquire. A Lease points at its pool, so the pool must outlive it.
 */
#include "backend/store/ConnectionPool.h"

#include "backend/store/Migrations.h"

namespace zelvaro::backend {

Result<std::unique_ptr<ConnectionPool>> ConnectionPool::Open(const std::string& url, int size) {
  auto pool = std::make_unique<ConnectionPool>();
  for (int i = 0; i < std::max(size, 1); ++i) {
    auto connection = OpenConnection(url);
    if (!connection) return connection.error();
    // The schema is migrated before a second connection opens, so a failed migration ends Open
    // early.
    if (i == 0) {
      auto migrated = Migrate(*connection.value());
      if (!migrated) return migrated.error();
    }
    pool->idle_.push_back(std::move(connection).value());
  }
  pool->size_ = static_cast<int>(pool->idle_.size());
  return pool;
}

ConnectionPool::Lease ConnectionPool::Acquire() {
  std::unique_lock lock(mutex_);
  if (idle_.empty()) ++waits_;
  returned_.wait(lock, [this] { return !idle_.empty(); });
  auto connection = std::move(idle_.back());
  idle_.pop_back();
  return Lease(*this, std::move(connection));
}

int ConnectionPool::InUse() {
  std::lock_guard lock(mutex_);
  return size_ - static_cast<int>(idle_.size());
}

void ConnectionPool::Return(std::unique_ptr<Connection> connection) {
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
  }
  returned_.notify_one();
}

}  // namespace zelvaro::backend

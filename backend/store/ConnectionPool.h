#pragma once

#include "backend/store/Connection.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zelvaro::backend {

// A fixed set of open connections to one database, lent to one worker at a time.
class ConnectionPool {
 public:
  class Lease {
   public:
    Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection)
        : pool_(&pool), connection_(std::move(connection)) {}
    Lease(Lease&& other) noexcept = default;
    ~Lease() {
      if (connection_) pool_->Return(std::move(connection_));
    }
    Connection& operator*() const { return *connection_; }
    Connection* operator->() const { return connection_.get(); }

   private:
    ConnectionPool* pool_;
    std::unique_ptr<Connection> connection_;
  };

  // Opens `size` connections to `url` and migrates the schema once.
  static Result<std::unique_ptr<ConnectionPool>> Open(const std::string& url, int size);

  // Waits while every connection is lent out.
  Lease Acquire();
  int InUse();
  // Acquires since start that found every connection lent out.
  long long WaitCount() const { return waits_.load(); }

 private:
  void Return(std::unique_ptr<Connection> connection);

  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<std::unique_ptr<Connection>> idle_;
  int size_ = 0;
  std::atomic<long long> waits_{0};
};

}  // namespace zelvaro::backend

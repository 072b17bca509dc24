#pragma once

#include "backend/store/Connection.h"

#include <functional>
#include <string_view>
#include <vector>

namespace zelvaro::backend {

// Sends single statements from one I/O thread without waiting for them: each runs as a
// transaction of its own, in the order sent, and `done` gets its rows later on the same thread
// (or an error, also when the connection is lost meanwhile). A request whose database work is
// one statement is then answered without a hand-off to a worker and back, and without the
// thread waiting on the network.
class StatementChannel {
 public:
  using Done = std::function<void(Result<SqlRows>)>;
  virtual ~StatementChannel() = default;

  // False, without calling `done`, when the channel takes no statements now (its connection
  // was lost and is not back yet, or it is closed): the caller runs the statement elsewhere.
  virtual bool Send(std::string_view sql, const std::vector<SqlValue>& params, Done done) = 0;
  // The same in a transaction that takes the key's lock first (as Connection::LockKey) and
  // holds it to its commit: statements of one key take turns.
  virtual bool SendLocked(std::int64_t key, std::string_view sql,
                          const std::vector<SqlValue>& params, Done done) = 0;
  // Fails the statements still waiting and takes no more; on the channel's thread.
  virtual void Close() = 0;
};

}  // namespace zelvaro::backend

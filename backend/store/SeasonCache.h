#pragma once

#include "backend/store/Connection.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace zelvaro::backend {

// The season flag's text, read at most once per kKeepMs of the server's clock, so that a
// restore or an upload reads no flag. A flag set through FlagStore in this process (the admin
// command run in it, tests) is seen by the next read; one set by another process (the admin
// tool, another instance) within kKeepMs.
class SeasonCache {
 public:
  static constexpr std::int64_t kKeepMs = 1000;

  // The flag's text, or empty when unset.
  Result<std::optional<std::string>> Read(Connection& connection, std::int64_t now);
  // The text Read would give without reading; empty when it would read.
  std::optional<std::optional<std::string>> Fresh(std::int64_t now);

 private:
  std::mutex mutex_;
  bool known_ = false;               // guarded by mutex_
  std::optional<std::string> text_;  // guarded by mutex_
  std::int64_t read_at_ = 0;         // guarded by mutex_
  std::uint64_t changes_ = 0;        // FlagStore::Changes() before that read; guarded by mutex_
};

}  // namespace zelvaro::backend

#pragma once

#include "backend/store/StatementChannel.h"

#include <chrono>
#include <memory>
#include <string>

namespace boost::asio {
class io_context;
}

namespace zelvaro::backend {

struct ChannelOptions {
  // Commits wait for the database's log to reach the disk. Off: a crash of the database may
  // lose its last fraction of a second of commits (never a part of one), for state the phones
  // send again anyway.
  bool flush = true;
  // Statements sent while a commit is on its way share the next one (see PostgresChannel.cpp):
  // for writes of different players, which never wait for each other's rows. Off: each
  // statement commits alone, as soon as it has run.
  bool group_commits = false;
  // A lost connection is opened again when a statement comes at least this long after the
  // last try.
  std::chrono::milliseconds reconnect_every = std::chrono::seconds(1);
};

// A statement channel on a PostgreSQL connection of its own in pipeline mode, driven by the
// I/O thread that runs `io`: statements are written as they come and their results read as they
// arrive, many in flight at once. Connects at once (blocking): open it before the thread runs.
Result<std::unique_ptr<StatementChannel>> OpenPostgresChannel(const std::string& uri,
                                                               boost::asio::io_context& io,
                                                               ChannelOptions options);

}  // namespace zelvaro::backend

#pragma once

#include "backend/store/StatementChannel.h"

#include <chrono>
#include <memory>
#include <string>

namespace boost::asio {
class io_context;
}

namespace zelvaro::backend {

// A statement channel on a PostgreSQL connection of its own in pipeline mode, driven by the
// I/O thread that runs `io`: statements are written as they come and their results read as they
// arrive, many in flight at once. A lost connection is opened again in the background, when a
// statement comes at least `reconnect_every` after the last try. Connects at once (blocking):
// open it before the thread runs.
Result<std::unique_ptr<StatementChannel>> OpenPostgresChannel(
    const std::string& uri, boost::asio::io_context& io,
    std::chrono::milliseconds reconnect_every = std::chrono::seconds(1));

}  // namespace zelvaro::backend

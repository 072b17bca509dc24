#pragma once

#include "backend/store/StatementChannel.h"

#include <memory>
#include <string>

namespace boost::asio {
class io_context;
}

namespace zelvaro::backend {

// A statement channel on a PostgreSQL connection of its own in pipeline mode, driven by the
// I/O thread that runs `io`: statements are written as they come and their results read as they
// arrive, many in flight at once. A lost connection is opened again in the background, at most
// once a second. Connects at once (blocking): open it before the thread runs.
Result<std::unique_ptr<StatementChannel>> OpenPostgresChannel(const std::string& uri,
                                                               boost::asio::io_context& io);

}  // namespace zelvaro::backend

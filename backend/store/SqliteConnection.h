#pragma once

#include "backend/store/Connection.h"

namespace zelvaro::backend {

// Opens (creating it when absent) an SQLite database file in write-ahead-log mode.
Result<std::unique_ptr<Connection>> OpenSqlite(const std::string& path);

}  // namespace zelvaro::backend

#pragma once

#include "backend/store/Connection.h"

namespace zelvaro::backend {

// Connects with a libpq connection URI ("postgresql://user@host:port/database").
Result<std::unique_ptr<Connection>> OpenPostgres(const std::string& uri);

}  // namespace zelvaro::backend

#pragma once

#include "backend/store/Connection.h"

namespace zelvaro::backend {

// Brings the schema up to the newest version. Safe to run from several instances at once: the
// first one applies the missing steps, the others find them applied.
Result<void> Migrate(Connection& connection);

}  // namespace zelvaro::backend

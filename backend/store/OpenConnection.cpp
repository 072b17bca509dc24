/*
 * Picks the backend by address prefix: SQLite gets what follows the seven characters of "sqlite:",
 * PostgreSQL the whole URI, and anything else is refused before a connection is tried.
 */
#include "backend/store/Connection.h"
#include "backend/store/PostgresConnection.h"
#include "backend/store/SqliteConnection.h"

namespace zelvaro::backend {

Result<std::unique_ptr<Connection>> OpenConnection(const std::string& url) {
  if (url.rfind("sqlite:", 0) == 0) return OpenSqlite(url.substr(7));
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
    return OpenPostgres(url);
  }
  return MakeError("unknown database address (use sqlite:<path> or postgresql://...)");
}

}  // namespace zelvaro::backend

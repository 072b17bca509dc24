#include "backend/store/FlagStore.h"

namespace zelvaro::backend {

Result<std::optional<FlagStore::Flag>> FlagStore::Get(const std::string& name) {
  auto rows = connection_.Query("SELECT value, updated_at FROM service_flags WHERE name = ?", {name});
  if (!rows) return rows.error();
  if (rows.value().empty()) return std::optional<Flag>();
  return std::optional<Flag>(Flag{rows.value().front().Text(0), rows.value().front().Int(1)});
}

Result<void> FlagStore::Set(const std::string& name, const std::string& value, std::int64_t now) {
  return connection_.Execute(
      "INSERT INTO service_flags (name, value, updated_at) VALUES (?, ?, ?)"
      " ON CONFLICT (name) DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at",
      {name, value, now});
}

}  // namespace zelvaro::backend

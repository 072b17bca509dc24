#include "backend/store/FlagStore.h"

#include <atomic>

namespace zelvaro::backend {
namespace {

std::atomic<std::uint64_t> flag_changes{0};

}  // namespace

std::uint64_t FlagStore::Changes() { return flag_changes.load(); }

Statement FlagStore::GetStatement(const std::string& name) {
  return Statement{"SELECT value, updated_at FROM service_flags WHERE name = ?", {name}};
}

std::optional<FlagStore::Flag> FlagStore::FlagOf(const SqlRows& rows) {
  if (rows.empty()) return std::nullopt;
  return Flag{rows.front().Text(0), rows.front().Int(1)};
}

Result<std::optional<FlagStore::Flag>> FlagStore::Get(const std::string& name) {
  const Statement get = GetStatement(name);
  auto rows = connection_.Query(get.sql, get.params);
  if (!rows) return rows.error();
  return FlagOf(rows.value());
}

Result<void> FlagStore::Set(const std::string& name, const std::string& value, std::int64_t now) {
  auto stored = connection_.Execute(
      "INSERT INTO service_flags (name, value, updated_at) VALUES (?, ?, ?)"
      " ON CONFLICT (name) DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at",
      {name, value, now});
  // After the write (flags are set outside transactions): a read begun before it sees the count
  // move once the new value is stored.
  ++flag_changes;
  return stored;
}

}  // namespace zelvaro::backend

#include "backend/store/ProfileStore.h"

namespace zelvaro::backend {

Result<void> ProfileStore::Put(std::int64_t account_id, const std::string& document,
                               std::int64_t season, std::int64_t champ_value, int league,
                               std::int64_t now) {
  return connection_.Execute(
      "INSERT INTO profiles (account_id, document, season, champ_value, league, updated_at)"
      " VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (account_id) DO UPDATE SET"
      " document = excluded.document, season = excluded.season,"
      " champ_value = excluded.champ_value, league = excluded.league,"
      " updated_at = excluded.updated_at",
      {account_id, document, season, champ_value, std::int64_t{league}, now});
}

Result<std::optional<StoredProfile>> ProfileStore::Find(std::int64_t account_id) {
  auto rows = connection_.Query("SELECT document, season FROM profiles WHERE account_id = ?",
                                {account_id});
  if (!rows) return rows.error();
  if (rows.value().empty()) return std::optional<StoredProfile>();
  const SqlRow& row = rows.value().front();
  return std::optional<StoredProfile>(StoredProfile{row.Text(0), row.Int(1)});
}

Result<std::vector<RankEntry>> ProfileStore::Top(std::int64_t season, int limit) {
  auto rows = connection_.Query(
      "SELECT a.username, p.champ_value FROM profiles p JOIN accounts a ON a.id = p.account_id"
      " WHERE p.season = ? ORDER BY p.champ_value DESC, a.username ASC LIMIT ?",
      {season, std::int64_t{limit}});
  if (!rows) return rows.error();
  std::vector<RankEntry> entries;
  for (const SqlRow& row : rows.value()) entries.push_back({row.Text(0), row.Int(1)});
  return entries;
}

}  // namespace zelvaro::backend

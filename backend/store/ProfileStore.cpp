#include "backend/store/ProfileStore.h"

#include "backend/store/FlagStore.h"

namespace zelvaro::backend {
namespace {

// The season flag as a number, or NULL when it is not one; same meaning in both dialects.
std::string SeasonFlagNumber(SqlDialect dialect) {
  const char* digits_only = dialect == SqlDialect::Postgres
                                ? "value ~ '^[0-9]{1,18}$'"
                                : "value <> '' AND value NOT GLOB '*[^0-9]*' AND length(value) <= 18";
  return std::string("(SELECT CASE WHEN ") + digits_only +
         " THEN CAST(value AS BIGINT) END FROM service_flags WHERE name = ?)";
}

}  // namespace

Result<void> ProfileStore::Put(std::int64_t account_id, const std::string& document,
                               const AnswerParts& parts, std::int64_t season,
                               std::int64_t champ_value, int league, std::int64_t now) {
  return connection_.Execute(
      "INSERT INTO profiles (account_id, document, answer_profile, answer_seasonal, season,"
      " champ_value, league, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"
      " ON CONFLICT (account_id) DO UPDATE SET"
      " document = excluded.document, answer_profile = excluded.answer_profile,"
      " answer_seasonal = excluded.answer_seasonal, season = excluded.season,"
      " champ_value = excluded.champ_value, league = excluded.league,"
      " updated_at = excluded.updated_at",
      {account_id, document, parts.profile_tail, parts.seasonal, season, champ_value,
       std::int64_t{league}, now});
}

Result<bool> ProfileStore::PutForSession(const std::string& token_digest,
                                         const std::string& username, const std::string& document,
                                         const AnswerParts& parts, std::int64_t champ_value,
                                         int league,
                                         std::int64_t default_season, std::int64_t now) {
  // Built once per dialect so that every connection prepares the same text once.
  static const std::string statements[2] = {Statement(SqlDialect::Sqlite),
                                            Statement(SqlDialect::Postgres)};
  const std::string& sql = statements[connection_.dialect() == SqlDialect::Postgres ? 1 : 0];
  auto rows = connection_.Query(sql, {document, parts.profile_tail, parts.seasonal,
                                      std::string(flags::kSeasonNumber), default_season,
                                      champ_value, std::int64_t{league}, now, token_digest, now,
                                      username});
  if (!rows) return rows.error();
  return !rows.value().empty();
}

std::string ProfileStore::Statement(SqlDialect dialect) {
  // The WHERE clause also keeps SQLite from reading ON CONFLICT as part of the join.
  return "INSERT INTO profiles (account_id, document, answer_profile, answer_seasonal, season,"
         " champ_value, league, updated_at)"
         " SELECT a.id, CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT), COALESCE(" +
         SeasonFlagNumber(dialect) +
         ", CAST(? AS BIGINT)), CAST(? AS BIGINT), CAST(? AS INTEGER), CAST(? AS BIGINT)"
         " FROM sessions s JOIN accounts a ON a.id = s.account_id"
         " WHERE s.token_hash = ? AND s.expires_at > ? AND a.username = ?"
         " ON CONFLICT (account_id) DO UPDATE SET"
         " document = excluded.document, answer_profile = excluded.answer_profile,"
         " answer_seasonal = excluded.answer_seasonal, season = excluded.season,"
         " champ_value = excluded.champ_value, league = excluded.league,"
         " updated_at = excluded.updated_at RETURNING account_id";
}

Result<std::optional<StoredProfile>> ProfileStore::Find(std::int64_t account_id) {
  auto rows = connection_.Query(
      "SELECT document, season, answer_profile, answer_seasonal FROM profiles"
      " WHERE account_id = ?",
      {account_id});
  if (!rows) return rows.error();
  if (rows.value().empty()) return std::optional<StoredProfile>();
  const SqlRow& row = rows.value().front();
  StoredProfile stored{row.Text(0), row.Int(1), std::nullopt};
  if (!row.IsNull(2) && !row.IsNull(3)) stored.parts = AnswerParts{row.Text(2), row.Text(3)};
  return std::optional<StoredProfile>(std::move(stored));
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

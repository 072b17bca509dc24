/*
 * Keeps one profile row per account: the document, two answer parts, and the season and value that
 * the ranking reads. Writes replace the row's contents, found either by account id or, in a single
 * statement, through a live session and its username. Reads go by account, by session or by
 * season. Each reader takes columns by position, so a SELECT list and the code that reads its rows
 * must change together.
 */
#include "backend/store/ProfileStore.h"

namespace zelvaro::backend {
namespace {

// The season an upload of the one-statement path is stored under: the flag when it is a number
// of 1 to 18 digits, else `fallback`.
std::int64_t UploadSeason(const std::optional<std::string>& flag, std::int64_t fallback) {
  // Eighteen digits reach at most 999999999999999999, which fits in 64 bits, so the loop below
  // cannot overflow.
  if (!flag || flag->empty() || flag->size() > 18) return fallback;
  std::int64_t season = 0;
  // "407" builds up as 4, 40, 407, and "007" gives 7. A sign, a space or a letter anywhere drops
  // what was read and gives the fallback, so "-5" and "12a" both do.
  for (char c : *flag) {
    if (c < '0' || c > '9') return fallback;
    season = season * 10 + (c - '0');
  }
  return season;
}

}  // namespace

Result<void> ProfileStore::Put(std::int64_t account_id, const std::string& document,
                               const AnswerParts& parts, std::int64_t season,
                               std::int64_t champ_value, int league, std::int64_t now) {
  // A second upload for the same account overwrites every column but the key. The stored
  // updated_at is not compared with the new one, so the last write to run wins, whatever time it
  // carries.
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

// The SELECT feeds the insert one row when the digest names an unexpired session of `username`,
// else none, and then nothing is written. RETURNING yields a row for an insert and for an update
// alike, so a returned row means the profile was stored. The first `now` bound is the update time
// and the second the expiry check; a session expiring exactly at `now` no longer counts.
Statement ProfileStore::PutForSessionStatement(
    const std::string& token_digest, const std::string& username, const std::string& document,
    const AnswerParts& parts, std::int64_t champ_value, int league,
    const std::optional<std::string>& season_flag, std::int64_t default_season, std::int64_t now) {
  // The WHERE clause also keeps SQLite from reading ON CONFLICT as part of the join.
  return Statement{
      "INSERT INTO profiles (account_id, document, answer_profile, answer_seasonal, season,"
      " champ_value, league, updated_at)"
      " SELECT a.id, CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS BIGINT),"
      " CAST(? AS BIGINT), CAST(? AS INTEGER), CAST(? AS BIGINT)"
      " FROM sessions s JOIN accounts a ON a.id = s.account_id"
      " WHERE s.token_hash = ? AND s.expires_at > ? AND a.username = ?"
      " ON CONFLICT (account_id) DO UPDATE SET"
      " document = excluded.document, answer_profile = excluded.answer_profile,"
      " answer_seasonal = excluded.answer_seasonal, season = excluded.season,"
      " champ_value = excluded.champ_value, league = excluded.league,"
      " updated_at = excluded.updated_at RETURNING account_id",
      {document, parts.profile_tail, parts.seasonal, UploadSeason(season_flag, default_season),
       champ_value, std::int64_t{league}, now, token_digest, now, username}};
}

// An error means the query failed; false means it ran but no live session of that username
// matched, so nothing was stored.
Result<bool> ProfileStore::PutForSession(const std::string& token_digest,
                                         const std::string& username, const std::string& document,
                                         const AnswerParts& parts, std::int64_t champ_value,
                                         int league, const std::optional<std::string>& season_flag,
                                         std::int64_t default_season, std::int64_t now) {
  const Statement put = PutForSessionStatement(token_digest, username, document, parts,
                                               champ_value, league, season_flag, default_season,
                                               now);
  auto rows = connection_.Query(put.sql, put.params);
  if (!rows) return rows.error();
  return !rows.value().empty();
}

// The LEFT JOIN keeps a live session whose account has no profile yet: its row has the username
// and nulls in the profile columns. No row at all means no live session.
Statement ProfileStore::SessionProfileStatement(const std::string& token_digest,
                                                std::int64_t now) {
  return Statement{
      "SELECT a.username, p.document, p.season, p.answer_profile, p.answer_seasonal"
      " FROM sessions s JOIN accounts a ON a.id = s.account_id"
      " LEFT JOIN profiles p ON p.account_id = a.id WHERE s.token_hash = ? AND s.expires_at > ?",
      {token_digest, now}};
}

std::optional<ProfileStore::SessionProfile> ProfileStore::SessionProfileOf(const SqlRows& rows) {
  if (rows.empty()) return std::nullopt;
  const SqlRow& row = rows.front();
  SessionProfile found{row.Text(0), std::nullopt};
  // A null document is how the missing profile of the LEFT JOIN shows, so the username is returned
  // with no profile.
  if (!row.IsNull(1)) {
    found.profile = StoredProfile{row.Text(1), row.Int(2), std::nullopt};
    // The answer parts are set only as a pair; if either column is null, `parts` stays empty and
    // the document is still returned.
    if (!row.IsNull(3) && !row.IsNull(4)) found.profile->parts = AnswerParts{row.Text(3), row.Text(4)};
  }
  return found;
}

// Has three outcomes: an error when the query fails, an empty optional when the account has no
// profile, and otherwise the profile. Without the username, its columns sit one or more places
// away from those SessionProfileOf reads.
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

// Equal values are ordered by username, so al and bea at 900 with cy at 950 come out as cy, al,
// bea. As an account has a single row, storing it under a new season takes it out of the earlier
// season's ranking. A season with no profiles gives an empty list.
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

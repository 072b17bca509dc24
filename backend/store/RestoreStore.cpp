/*
 * Gathers what a token restore needs in one query and unpacks its row into a RestoreView.
 * ReadStatement builds the SQL, Read runs it on the connection, and ViewOf decodes the rows by
 * column position, so the select list and the indexes there must change together.
 */
#include "backend/store/RestoreStore.h"


namespace zelvaro::backend {

Statement RestoreStore::ReadStatement(const std::string& user_key,
                                      const std::string& address_key,
                                      const std::string& username,
                                      const std::string& token_digest, std::int64_t now) {
  // Values follow the order of the question marks, not of the arguments: the session subquery
  // precedes the join, so username goes last. The one-row subselect o yields a row even when no
  // account matches, so lock times and session still arrive.
  return Statement{
      "SELECT (SELECT locked_until FROM login_failures WHERE throttle_key = ?),"
      " (SELECT locked_until FROM login_failures WHERE throttle_key = ?),"
      " a.id, a.username, a.password_hash, a.renames,"
      " (SELECT s.account_id FROM sessions s WHERE s.token_hash = ? AND s.expires_at > ?),"
      " p.document, p.season, p.answer_profile, p.answer_seasonal"
      " FROM (SELECT 1 AS one) o LEFT JOIN accounts a ON a.username = ?"
      " LEFT JOIN profiles p ON p.account_id = a.id",
      {user_key, address_key, token_digest, now, username}};
}

Result<RestoreView> RestoreStore::Read(const std::string& user_key, const std::string& address_key,
                                       const std::string& username,
                                       const std::string& token_digest, std::int64_t now) {
  const Statement read = ReadStatement(user_key, address_key, username, token_digest, now);
  auto rows = connection_.Query(read.sql, read.params);
  if (!rows) return rows.error();
  return ViewOf(rows.value());
}

RestoreView RestoreStore::ViewOf(const SqlRows& rows) {
  RestoreView view;
  if (rows.empty()) return view;
  const SqlRow& row = rows.front();
  if (!row.IsNull(0)) view.user_locked_until = row.Int(0);
  if (!row.IsNull(1)) view.address_locked_until = row.Int(1);
  if (!row.IsNull(2)) {
    view.account = Account{row.Int(2), row.Text(3), row.Text(4), static_cast<int>(row.Int(5))};
  }
  // Found by token alone, so it may differ from the named account's id.
  if (!row.IsNull(6)) view.session_account = row.Int(6);
  if (!row.IsNull(7)) {
    StoredProfile stored{row.Text(7), row.Int(8), std::nullopt};
    // One NULL half leaves parts unset, so a reader never gets half an answer.
    if (!row.IsNull(9) && !row.IsNull(10)) stored.parts = AnswerParts{row.Text(9), row.Text(10)};
    view.profile = std::move(stored);
  }
  return view;
}

}  // namespace zelvaro::backend

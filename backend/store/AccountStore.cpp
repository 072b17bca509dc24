/*
 * Stores accounts and the sessions that point to them, with each call running its statements on
 * the borrowed connection. Lookups by name and by session both end in FirstAccount, so one Account
 * shape serves both. Database errors come back as the Result's error, while a missing account or a
 * taken name is an ordinary value.
 */
#include "backend/store/AccountStore.h"

namespace zelvaro::backend {
namespace {

std::optional<Account> FirstAccount(const SqlRows& rows) {
  if (rows.empty()) return std::nullopt;
  const SqlRow& row = rows.front();
  // Columns are read by position, so each SELECT that ends here must list id, username,
  // password_hash and renames in this order.
  return Account{row.Int(0), row.Text(1), row.Text(2), static_cast<int>(row.Int(3))};
}

}  // namespace

Result<std::optional<Account>> AccountStore::FindByName(const std::string& username) {
  auto rows = connection_.Query(
      "SELECT id, username, password_hash, renames FROM accounts WHERE username = ?", {username});
  if (!rows) return rows.error();
  return FirstAccount(rows.value());
}

Result<std::optional<std::int64_t>> AccountStore::Create(const std::string& username,
                                                         const std::string& phone,
                                                         const std::string& password_hash,
                                                         std::int64_t now) {
  auto rows = connection_.Query(
      "INSERT INTO accounts (username, phone, password_hash, renames, created_at)"
      " VALUES (?, ?, ?, 0, ?) ON CONFLICT (username) DO NOTHING RETURNING id",
      {username, phone, password_hash, now});
  if (!rows) return rows.error();
  // On a name conflict the insert does nothing and RETURNING gives no row, so a taken name is
  // found in one statement, with no gap between a check and the insert.
  if (rows.value().empty()) return std::optional<std::int64_t>();
  return std::optional<std::int64_t>(rows.value().front().Int(0));
}

Result<bool> AccountStore::Rename(std::int64_t account_id, const std::string& new_username) {
  // Each return before Commit leaves the rollback to the destructor of Transaction. On SQLite,
  // Begin takes the write lock at once, so no other writer can take the name between the check and
  // the update.
  Transaction transaction(connection_);
  if (auto begun = transaction.Begin(); !begun) return begun.error();
  auto taken = connection_.Query("SELECT 1 FROM accounts WHERE username = ?", {new_username});
  if (!taken) return taken.error();
  // The account's own row counts too, so renaming to the current name returns false and does not
  // raise renames.
  if (!taken.value().empty()) return false;
  auto renamed = connection_.Execute(
      "UPDATE accounts SET username = ?, renames = renames + 1 WHERE id = ?",
      {new_username, account_id});
  if (!renamed) return renamed.error();
  if (auto committed = transaction.Commit(); !committed) return committed.error();
  return true;
}

Result<void> AccountStore::AddSession(std::int64_t account_id, const std::string& token_digest,
                                      std::int64_t now, std::int64_t expires_at) {
  // Each new session clears the account's expired ones, which keeps the table from filling with
  // dead rows. Live sessions stay, so several devices can be signed in together.
  auto pruned = connection_.Execute(
      "DELETE FROM sessions WHERE account_id = ? AND expires_at <= ?", {account_id, now});
  if (!pruned) return pruned;
  return connection_.Execute(
      "INSERT INTO sessions (token_hash, account_id, created_at, expires_at) VALUES (?, ?, ?, ?)",
      {token_digest, account_id, now, expires_at});
}

Result<std::optional<Account>> AccountStore::FindBySession(const std::string& token_digest,
                                                           std::int64_t now) {
  // A session is dead at the very moment it expires: with expires_at 5000 it is found at 4999 but
  // not at 5000. AddSession deletes with the opposite test, so it removes no session that this
  // query could still find.
  auto rows = connection_.Query(
      "SELECT a.id, a.username, a.password_hash, a.renames FROM sessions s"
      " JOIN accounts a ON a.id = s.account_id WHERE s.token_hash = ? AND s.expires_at > ?",
      {token_digest, now});
  if (!rows) return rows.error();
  return FirstAccount(rows.value());
}

}  // namespace zelvaro::backend

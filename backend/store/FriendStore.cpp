/*
 * Invites and friendships are kept through SQL on a borrowed connection, which must outlive the
 * store. AddInvite writes a code that Redeem later marks as used while linking its owner to the
 * redeemer. Each friendship is one row with the smaller account id in low_id, an order that Redeem
 * writes and Remove rebuilds, while List matches either column.
 */
#include "backend/store/FriendStore.h"

#include <algorithm>

namespace zelvaro::backend {

Result<void> FriendStore::AddInvite(const std::string& code, std::int64_t account_id,
                                    const std::string& device_id, std::int64_t now,
                                    std::int64_t expires_at) {
  return connection_.Execute(
      "INSERT INTO invites (code, account_id, device_id, created_at, expires_at)"
      " VALUES (?, ?, ?, ?, ?)",
      {code, account_id, device_id, now, expires_at});
}

Result<RedeemResult> FriendStore::Redeem(const std::string& code, std::int64_t account_id,
                                         std::int64_t now) {
  Transaction transaction(connection_);
  if (auto begun = transaction.Begin(); !begun) return begun.error();
  auto rows = connection_.Query(
      "SELECT i.account_id, i.expires_at, i.used_by, a.username FROM invites i"
      " JOIN accounts a ON a.id = i.account_id WHERE i.code = ?",
      {code});
  if (!rows) return rows.error();
  if (rows.value().empty()) return RedeemResult{RedeemOutcome::Invalid, {}};
  const SqlRow& invite = rows.value().front();
  const std::int64_t owner = invite.Int(0);
  // The order of these checks picks the answer: an owner entering their own code gets OwnCode even
  // if it is used or expired.
  if (owner == account_id) return RedeemResult{RedeemOutcome::OwnCode, {}};
  if (!invite.IsNull(2)) return RedeemResult{RedeemOutcome::Used, {}};
  // The expiry moment itself is too late: expires_at 1000 is refused at now 1000 and accepted at
  // 999.
  if (invite.Int(1) <= now) return RedeemResult{RedeemOutcome::Expired, {}};
  auto used = connection_.Execute("UPDATE invites SET used_by = ?, used_at = ? WHERE code = ?",
                                  {account_id, now, code});
  if (!used) return used.error();
  // Owner 9 and redeemer 4 are stored as (4, 9), as they would be the other way round. If the pair
  // already exists the insert does nothing, yet the code is still spent and Added returned.
  auto added = connection_.Execute(
      "INSERT INTO friendships (low_id, high_id, created_at) VALUES (?, ?, ?)"
      " ON CONFLICT (low_id, high_id) DO NOTHING",
      {std::min(owner, account_id), std::max(owner, account_id), now});
  if (!added) return added.error();
  if (auto committed = transaction.Commit(); !committed) return committed.error();
  return RedeemResult{RedeemOutcome::Added, invite.Text(3)};
}

Result<std::vector<FriendEntry>> FriendStore::List(std::int64_t account_id,
                                                   std::int64_t online_since) {
  // The join picks whichever id of the pair is not account_id. online_since is bound first because
  // its placeholder comes first in the text.
  auto rows = connection_.Query(
      "SELECT a.username, CASE WHEN EXISTS (SELECT 1 FROM devices d WHERE d.account_id = a.id"
      " AND d.last_seen >= ?) THEN 1 ELSE 0 END FROM friendships f JOIN accounts a"
      " ON a.id = CASE WHEN f.low_id = ? THEN f.high_id ELSE f.low_id END"
      " WHERE f.low_id = ? OR f.high_id = ? ORDER BY f.created_at, a.username",
      {online_since, account_id, account_id, account_id});
  if (!rows) return rows.error();
  std::vector<FriendEntry> friends;
  for (const SqlRow& row : rows.value()) friends.push_back({row.Text(0), row.Int(1) == 1});
  return friends;
}

Result<bool> FriendStore::Remove(std::int64_t account_id, const std::string& friend_username) {
  // The subquery sorts the two ids as Redeem does: account 9 removing friend 4 yields (4, 9). An
  // unknown username yields no pair, so nothing is deleted and the result is false.
  auto rows = connection_.Query(
      "DELETE FROM friendships WHERE (low_id, high_id) IN (SELECT"
      " CASE WHEN a.id < ? THEN a.id ELSE ? END, CASE WHEN a.id < ? THEN ? ELSE a.id END"
      " FROM accounts a WHERE a.username = ?) RETURNING low_id",
      {account_id, account_id, account_id, account_id, friend_username});
  if (!rows) return rows.error();
  return !rows.value().empty();
}

}  // namespace zelvaro::backend

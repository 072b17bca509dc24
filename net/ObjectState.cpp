/*
 * Turns an object's synchronised variables into bytes and back, with nested bit masks saying which
 * behaviours, and which of their variables, follow. Reading takes three passes: rows are parsed
 * into pending values, then all are committed, then hooks run. Malformed input returns during the
 * first pass, before any commit.
 */
#include "net/ObjectState.h"

#include <vector>

#include "net/NetworkBehaviour.h"
#include "net/NetworkIdentity.h"
#include "net/SyncVar.h"

namespace zelvaro {

namespace {

std::uint64_t MaskBelow(std::size_t count) {
  // Shifting a 64-bit value by 64 is undefined, so the full mask is a case of its own; a count of
  // 3 gives binary 111.
  return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

}  // namespace

bool WriteObjectState(NetworkIdentity& identity, Writer& writer, StateRows rows) {
  const auto& behaviours = identity.behaviours();
  std::uint64_t behaviour_mask = 0;
  for (std::size_t index = 0; index < behaviours.size(); ++index) {
    const NetworkBehaviour& behaviour = *behaviours[index];
    const std::uint64_t mask =
        rows == StateRows::All ? behaviour.fullMask() : behaviour.dirtyMask();
    if (mask != 0) behaviour_mask |= std::uint64_t{1} << index;
  }
  // With All, a zero mask is still written, because the reader expects one even when no behaviour
  // has rows.
  if (behaviour_mask == 0 && rows == StateRows::Changed) return false;
  writer.WriteVarUint(behaviour_mask);
  for (std::size_t index = 0; index < behaviours.size(); ++index) {
    if ((behaviour_mask & (std::uint64_t{1} << index)) == 0) continue;
    const NetworkBehaviour& behaviour = *behaviours[index];
    const std::uint64_t mask =
        rows == StateRows::All ? behaviour.fullMask() : behaviour.dirtyMask();
    writer.WriteVarUint(mask);
    behaviour.WriteRows(writer, mask);
  }
  return true;
}

bool ApplyObjectState(NetworkIdentity& identity, Reader& reader) {
  const auto& behaviours = identity.behaviours();
  std::uint64_t behaviour_mask = 0;
  if (!reader.ReadVarUint(behaviour_mask)) return false;
  // The loop below visits only existing behaviours, so a higher bit must be refused here: with two
  // behaviours, a mask of 4 (bit 2) fails.
  if ((behaviour_mask & ~MaskBelow(behaviours.size())) != 0) {
    return reader.Fail("state for a behaviour the object does not have");
  }
  std::vector<std::pair<NetworkBehaviour*, std::uint64_t>> updates;
  for (std::size_t index = 0; index < behaviours.size(); ++index) {
    if ((behaviour_mask & (std::uint64_t{1} << index)) == 0) continue;
    std::uint64_t mask = 0;
    if (!reader.ReadVarUint(mask)) return false;
    if ((mask & ~MaskBelow(behaviours[index]->syncVars().size())) != 0) {
      return reader.Fail("state for a variable the behaviour does not have");
    }
    if (!behaviours[index]->ReadPendingRows(reader, mask)) return false;
    updates.emplace_back(behaviours[index], mask);
  }
  if (reader.remaining() != 0) return reader.Fail("bytes after the object state");
  std::vector<std::pair<NetworkBehaviour*, SyncVarBase*>> changed;
  for (const auto& [behaviour, mask] : updates) {
    for (SyncVarBase* variable : behaviour->syncVars()) {
      if ((mask & (std::uint64_t{1} << variable->index())) != 0 && variable->CommitPending()) {
        changed.emplace_back(behaviour, variable);
      }
    }
  }
  // Hooks wait until every commit is done, so one that reads another variable finds its new value.
  for (auto [behaviour, variable] : changed) {
    CallSafely(*behaviour, "synchronised variable hook",
               [variable = variable] { variable->RunHook(); });
  }
  return true;
}

}  // namespace zelvaro

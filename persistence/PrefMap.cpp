#include "persistence/PrefMap.h"

namespace zelvaro {

const PrefValue* PrefMap::Find(std::string_view key) const {
  auto found = index_.find(key);
  if (found == index_.end()) return nullptr;
  return &chunks_[found->second / kChunkSize]->slots[found->second % kChunkSize]->value;
}

// A chunk that a snapshot still holds is copied before it changes. Only the thread that owns
// the map takes snapshots, so a count of one cannot grow while this runs.
std::optional<PrefEntry>& PrefMap::MutableSlot(std::size_t slot) {
  std::shared_ptr<prefs_detail::Chunk>& chunk = chunks_[slot / kChunkSize];
  if (chunk.use_count() > 1) chunk = std::make_shared<prefs_detail::Chunk>(*chunk);
  return chunk->slots[slot % kChunkSize];
}

void PrefMap::Set(std::string_view key, PrefValue value) {
  auto found = index_.find(key);
  if (found != index_.end()) {
    MutableSlot(found->second)->value = std::move(value);
    return;
  }
  if (slot_count_ % kChunkSize == 0) {
    chunks_.push_back(std::make_shared<prefs_detail::Chunk>());
    chunks_.back()->slots.reserve(kChunkSize);
  }
  std::shared_ptr<prefs_detail::Chunk>& last = chunks_.back();
  if (last.use_count() > 1) last = std::make_shared<prefs_detail::Chunk>(*last);
  last->slots.emplace_back(PrefEntry{std::string(key), std::move(value)});
  index_.emplace(std::string(key), slot_count_++);
}

bool PrefMap::Erase(std::string_view key) {
  auto found = index_.find(key);
  if (found == index_.end()) return false;
  MutableSlot(found->second).reset();
  index_.erase(found);
  if (slot_count_ - index_.size() > kChunkSize && slot_count_ > 2 * index_.size()) Compact();
  return true;
}

// Drops the empty slots that erasing left, keeping the order of the rest.
void PrefMap::Compact() {
  PrefMap compacted;
  Snapshot().ForEach([&](const PrefEntry& entry) { compacted.Set(entry.key, entry.value); });
  *this = std::move(compacted);
}

void PrefMap::Clear() {
  chunks_.clear();
  index_.clear();
  slot_count_ = 0;
}

PrefSnapshot PrefMap::Snapshot() const {
  PrefSnapshot snapshot;
  snapshot.chunks_.assign(chunks_.begin(), chunks_.end());
  snapshot.size_ = index_.size();
  return snapshot;
}

}  // namespace zelvaro

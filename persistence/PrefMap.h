#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "persistence/PrefValue.h"

namespace zelvaro {

struct PrefEntry {
  std::string key;
  PrefValue value;
};

namespace prefs_detail {
// A run of entries in enumeration order; an erased entry leaves an empty slot.
struct Chunk {
  std::vector<std::optional<PrefEntry>> slots;
};
}  // namespace prefs_detail

// What a save encodes: the entries in enumeration order, frozen when it was taken. It shares its
// storage with the live map, which copies a run of entries only when it changes one that a
// snapshot still holds; taking a snapshot of 2,000 entries copies a few dozen pointers.
class PrefSnapshot {
 public:
  PrefSnapshot() = default;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    for (const auto& chunk : chunks_) {
      for (const auto& slot : chunk->slots) {
        if (slot) visit(*slot);
      }
    }
  }

 private:
  friend class PrefMap;
  std::vector<std::shared_ptr<const prefs_detail::Chunk>> chunks_;
  std::size_t size_ = 0;
};

// The store's contents: keys compared exactly (case-sensitive), enumerated in order of first
// insertion. Not thread-safe; the store guards it. Snapshots may be read on any thread.
class PrefMap {
 public:
  // Valid until the next change of the map.
  const PrefValue* Find(std::string_view key) const;
  void Set(std::string_view key, PrefValue value);
  // Returns whether the key was present.
  bool Erase(std::string_view key);
  void Clear();

  std::size_t size() const { return index_.size(); }
  PrefSnapshot Snapshot() const;

 private:
  static constexpr std::size_t kChunkSize = 64;

  // Heterogeneous lookup by string_view without building a std::string per read.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const {
      return std::hash<std::string_view>{}(key);
    }
  };

  std::optional<PrefEntry>& MutableSlot(std::size_t slot);
  void Compact();

  std::vector<std::shared_ptr<prefs_detail::Chunk>> chunks_;
  std::size_t slot_count_ = 0;  // slots used, erased ones included
  std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;  // key -> slot
};

}  // namespace zelvaro

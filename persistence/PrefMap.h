#pragma once

#include <cstddef>
#include <memory>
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

// What a save encodes: the entries in enumeration order, shared with the live map. Copying one
// copies pointers only, so taking it under the store's lock is cheap.
using PrefSnapshot = std::vector<std::shared_ptr<const PrefEntry>>;

// The store's contents: keys compared exactly (case-sensitive), enumerated in order of first
// insertion. Not thread-safe; the store guards it.
class PrefMap {
 public:
  const PrefValue* Find(std::string_view key) const;
  void Set(std::string_view key, PrefValue value);
  // Returns whether the key was present.
  bool Erase(std::string_view key);
  void Clear();

  std::size_t size() const { return entries_.size(); }
  const PrefSnapshot& Snapshot() const { return entries_; }

 private:
  // Heterogeneous lookup by string_view without building a std::string per read.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const {
      return std::hash<std::string_view>{}(key);
    }
  };
  PrefSnapshot entries_;
  std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;
};

}  // namespace zelvaro

#include "persistence/PrefMap.h"

namespace zelvaro {

const PrefValue* PrefMap::Find(std::string_view key) const {
  auto found = index_.find(key);
  return found == index_.end() ? nullptr : &entries_[found->second]->value;
}

void PrefMap::Set(std::string_view key, PrefValue value) {
  auto entry = std::make_shared<const PrefEntry>(PrefEntry{std::string(key), std::move(value)});
  auto found = index_.find(key);
  if (found != index_.end()) {
    entries_[found->second] = std::move(entry);
    return;
  }
  index_.emplace(std::string(key), entries_.size());
  entries_.push_back(std::move(entry));
}

bool PrefMap::Erase(std::string_view key) {
  auto found = index_.find(key);
  if (found == index_.end()) return false;
  const std::size_t position = found->second;
  index_.erase(found);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
  for (auto& [name, slot] : index_) {
    if (slot > position) --slot;
  }
  return true;
}

void PrefMap::Clear() {
  entries_.clear();
  index_.clear();
}

}  // namespace zelvaro

/*
 * Keeps templates in a map keyed by a hash of their name; a lookup by name hashes it and goes
 * through the same map.
 */
#include "net/NetworkTemplate.h"

#include <cassert>

namespace zelvaro {

std::uint32_t NetworkTemplates::IdOf(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    // A signed char above 127 would sign-extend without this cast, and the id would differ between
    // platforms.
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 16777619u;
  }
  return hash == 0 ? 1 : hash;  // 0 means "no template"
}

const NetworkTemplate& NetworkTemplates::Register(std::string name,
                                                  std::function<GameObject*()> build) {
  const std::uint32_t id = IdOf(name);
  auto& slot = templates_[id];
  assert((!slot || slot->name == name) && "two template names share an id; rename one");
  // A repeated name refills the existing object, so pointers handed out earlier see the new
  // builder.
  if (!slot) slot = std::make_unique<NetworkTemplate>();
  slot->name = std::move(name);
  slot->id = id;
  slot->build = std::move(build);
  return *slot;
}

const NetworkTemplate* NetworkTemplates::Find(std::uint32_t id) const {
  const auto found = templates_.find(id);
  return found == templates_.end() ? nullptr : found->second.get();
}

const NetworkTemplate* NetworkTemplates::Find(std::string_view name) const {
  const NetworkTemplate* found = Find(IdOf(name));
  // Another name can hash to the same id.
  return found != nullptr && found->name == name ? found : nullptr;
}

}  // namespace zelvaro

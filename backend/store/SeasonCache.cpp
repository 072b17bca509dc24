#include "backend/store/SeasonCache.h"

#include "backend/store/FlagStore.h"

namespace zelvaro::backend {

std::optional<std::optional<std::string>> SeasonCache::Fresh(std::int64_t now) {
  const std::uint64_t changes = FlagStore::Changes();
  std::lock_guard lock(mutex_);
  // A clock set back counts as expired too.
  if (known_ && changes_ == changes && now >= read_at_ && now - read_at_ < kKeepMs) return text_;
  return std::nullopt;
}

Result<std::optional<std::string>> SeasonCache::Read(Connection& connection, std::int64_t now) {
  // Taken before the read: a flag set while it runs leaves the text it keeps stale at once.
  const std::uint64_t changes = FlagStore::Changes();
  if (auto fresh = Fresh(now)) return *fresh;
  auto flag = FlagStore(connection).Get(flags::kSeasonNumber);
  if (!flag) return flag.error();
  std::optional<std::string> text;
  if (flag.value()) text = std::move(flag.value()->value);
  std::lock_guard lock(mutex_);
  known_ = true;
  text_ = text;
  read_at_ = now;
  changes_ = changes;
  return text;
}

}  // namespace zelvaro::backend

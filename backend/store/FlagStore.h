#pragma once

#include "backend/store/Connection.h"

#include <cstdint>
#include <optional>

namespace zelvaro::backend {

// Operator-set values shared by every instance: maintenance, version, season, online mode,
// promotional gift, catalogue.
class FlagStore {
 public:
  explicit FlagStore(Connection& connection) : connection_(connection) {}

  struct Flag {
    std::string value;
    std::int64_t updated_at = 0;
  };

  Result<std::optional<Flag>> Get(const std::string& name);
  // Get as a statement to send elsewhere, and the flag its rows hold.
  static Statement GetStatement(const std::string& name);
  static std::optional<Flag> FlagOf(const SqlRows& rows);
  Result<void> Set(const std::string& name, const std::string& value, std::int64_t now);
  // How many flags this process has set: a copy of a flag read before it moves is stale.
  static std::uint64_t Changes();

 private:
  Connection& connection_;
};

namespace flags {
inline constexpr const char* kMaintenance = "maintenance";
inline constexpr const char* kVersion = "version";
inline constexpr const char* kVersionCheck = "version_check";
inline constexpr const char* kSeasonNumber = "season_number";
inline constexpr const char* kSeasonEnd = "season_end";
inline constexpr const char* kOnlineMode = "online_mode";
inline constexpr const char* kGiftEnabled = "gift_enabled";
inline constexpr const char* kGiftValue = "gift_value";
inline constexpr const char* kCatalogue = "catalogue";
}  // namespace flags

}  // namespace zelvaro::backend

#include "backend/routes/ServiceFlags.h"

#include <ctime>

namespace zelvaro::backend {

Result<std::string> FlagOr(RequestContext& context, const char* name, const std::string& fallback) {
  auto flag = FlagStore(context.db()).Get(name);
  if (!flag) return flag.error();
  return flag.value() ? flag.value()->value : fallback;
}

Result<std::int64_t> CurrentSeason(RequestContext& context) {
  auto text = FlagOr(context, flags::kSeasonNumber, std::to_string(context.settings().default_season));
  if (!text) return text.error();
  try {
    return std::stoll(text.value());
  } catch (const std::exception&) {
    return std::int64_t{context.settings().default_season};
  }
}

std::string IsoTime(std::int64_t milliseconds) {
  std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S+00:00", &parts);
  return text;
}

std::int64_t NextMonthStart(std::int64_t milliseconds) {
  std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  parts.tm_mday = 1;
  parts.tm_hour = parts.tm_min = parts.tm_sec = 0;
  parts.tm_mon += 1;
  return static_cast<std::int64_t>(timegm(&parts)) * 1000;
}

}  // namespace zelvaro::backend

/*
 * Turns stored operator flags into usable values with fallbacks, and does the UTC date work that
 * routes need. Both season readers pass their text through SeasonFromFlag, so they agree on what a
 * flag means. Times go in as milliseconds and are cut to whole seconds.
 */
#include "backend/routes/ServiceFlags.h"

#include <ctime>

namespace zelvaro::backend {

Result<std::string> FlagOr(RequestContext& context, const char* name, const std::string& fallback) {
  ZELVARO_TRY(flag, FlagStore(context.db()).Get(name));
  return flag ? flag->value : fallback;
}

Result<std::int64_t> CurrentSeason(RequestContext& context) {
  ZELVARO_TRY(flag, context.season().Read(context.db(), context.now()));
  return SeasonFromFlag(flag, context.settings().default_season);
}

Result<std::optional<std::int64_t>> SeasonWithoutWaiting(RequestContext& context) {
  if (!context.channel()) {
    ZELVARO_TRY(season, CurrentSeason(context));
    return std::optional<std::int64_t>(season);
  }
  // An empty Fresh result is passed on as "not known" and not replaced by the default season, so
  // that a caller can tell the two apart.
  auto flag = context.season().Fresh(context.now());
  if (!flag) return std::optional<std::int64_t>();
  return std::optional<std::int64_t>(SeasonFromFlag(*flag, context.settings().default_season));
}

std::int64_t SeasonFromFlag(const std::optional<std::string>& text, std::int64_t fallback) {
  if (!text) return fallback;
  try {
    return std::stoll(*text);
  } catch (const std::exception&) {
    return fallback;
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
  // December becomes month 12, which timegm carries into January of the next year. The day is
  // already 1, so January 31 moves to February 1 and does not spill into March.
  parts.tm_mon += 1;
  return static_cast<std::int64_t>(timegm(&parts)) * 1000;
}

}  // namespace zelvaro::backend

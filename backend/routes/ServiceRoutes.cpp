/*
 * Answers GET requests about the service itself: liveness, clock, season, switches, version and
 * catalogue. Handlers that need flags read them through FlagOr or CurrentSeason, and a failed read
 * ends the handler with a storage failure answer. Online mode and maintenance go through FromFlag
 * instead, which keeps the statement to send apart from the function that turns its rows into an
 * answer. A flag that was never set is no error: each answer has a default for it.
 */
#include "backend/catalogue/DefaultCatalogue.h"
#include "backend/http/Answers.h"
#include "backend/routes/Routes.h"
#include "backend/routes/ServiceFlags.h"
#include "common/wire/Endpoints.h"

namespace zelvaro::backend {
namespace {

constexpr const char* kTag = "[Service]";

// stoll reads a leading number and ignores the rest, so "2x" gives 2. Text with no number in
// front, or a number too large for long long, throws and gives the fallback.
long long FlagNumber(const std::string& text, long long fallback) {
  try {
    return std::stoll(text);
  } catch (const std::exception&) {
    return fallback;
  }
}

HttpResponse Ping(const HttpRequest&, RequestContext&) { return TextAnswer("ok\n"); }

HttpResponse ServerClock(const HttpRequest&, RequestContext& context) {
  return TextAnswer(std::to_string(context.now() / 1000));
}

HttpResponse SeasonEnd(const HttpRequest&, RequestContext& context) {
  ZELVARO_TRY(end, OrStorageFailure(kTag, FlagOr(context, flags::kSeasonEnd, "")));
  // An empty flag counts as unset, so clearing its text brings back the computed month end.
  if (!end.empty()) return TextAnswer(std::move(end));
  return TextAnswer(IsoTime(NextMonthStart(context.now())));
}

HttpResponse SeasonNumber(const HttpRequest&, RequestContext& context) {
  ZELVARO_TRY(season, OrStorageFailure(kTag, CurrentSeason(context)));
  return JsonAnswer({{"season_number", season}});
}

// A route answered from one flag's row: one read, sent on the I/O thread's channel where
// there is one.
StatementHandler FromFlag(const char* name,
                          std::function<HttpResponse(const std::optional<FlagStore::Flag>&)> answer) {
  // Only the pointer to the name is captured, so the string must outlive the route. The handler
  // reads nothing itself: it returns the statement and the step that runs on its rows.
  return [name, answer](const HttpRequest&, RequestContext&) -> OrRefusal<StatementJob> {
    return StatementJob{kTag, FlagStore::GetStatement(name), [answer](SqlRows rows) {
                          return StatementStep(answer(FlagStore::FlagOf(rows)));
                        }};
  };
}

HttpResponse OnlineModeAnswer(const std::optional<FlagStore::Flag>& flag) {
  return JsonAnswer({{"game_online_mode", FlagNumber(flag ? flag->value : "0", 0)}});
}

HttpResponse GiftSwitch(const HttpRequest&, RequestContext& context) {
  ZELVARO_TRY(enabled, OrStorageFailure(kTag, FlagOr(context, flags::kGiftEnabled, "0")));
  ZELVARO_TRY(value, OrStorageFailure(kTag, FlagOr(context, flags::kGiftValue, "1")));
  // Any non-zero number is reported as 1, while the gift value keeps its number: flags "5" and "3"
  // give 1 and 3.
  return JsonAnswer({{"enabled", FlagNumber(enabled, 0) != 0 ? 1 : 0},
                     {"manager_mili_gift", FlagNumber(value, 1)}});
}

HttpResponse MaintenanceAnswer(const std::optional<FlagStore::Flag>& flag) {
  // Only the exact text "1" turns maintenance on; "true" or "01" leaves it off. The time is empty
  // when the flag has no row.
  const bool on = flag && flag->value == "1";
  const std::string updated = flag ? IsoTime(flag->updated_at) : "";
  return JsonAnswer({{"enabled", on}, {"updated_at", updated}});
}

HttpResponse Version(const HttpRequest&, RequestContext& context) {
  ZELVARO_TRY(version, OrStorageFailure(kTag, FlagOr(context, flags::kVersion, "1.0.0")));
  ZELVARO_TRY(check, OrStorageFailure(kTag, FlagOr(context, flags::kVersionCheck, "0")));
  return JsonAnswer({{"version", version}, {"checkEnabled", check == "1"}});
}

HttpResponse Catalogue(const HttpRequest&, RequestContext& context) {
  ZELVARO_TRY(imported, OrStorageFailure(kTag, FlagOr(context, flags::kCatalogue, "")));
  if (!imported.empty()) {
    HttpResponse answer;
    answer.body = std::move(imported);
    return answer;
  }
  // Built on the first request that finds no imported catalogue, then copied into each later
  // answer, so the default is turned into JSON once per process.
  static const std::string fallback = ToJsonText(DefaultCatalogue());
  HttpResponse answer;
  answer.body = fallback;
  return answer;
}

}  // namespace

void AddServiceRoutes(Router& router) {
  // The declared need has to match the handler: Ping and ServerClock use no database, and the
  // Reads handlers only read. A handler that starts to write needs another registration.
  router.Add("GET", endpoints::kPing, "", Ping, Router::Needs::Nothing);
  router.Add("GET", endpoints::kServerClock, "", ServerClock, Router::Needs::Nothing);
  router.Add("GET", endpoints::kSeasonEnd, "", SeasonEnd, Router::Needs::Reads);
  router.Add("GET", endpoints::kSeasonNumber, "", SeasonNumber, Router::Needs::Reads);
  router.AddStatement("GET", endpoints::kOnlineMode, "",
                      FromFlag(flags::kOnlineMode, OnlineModeAnswer));
  router.Add("GET", endpoints::kGiftSwitch, "", GiftSwitch, Router::Needs::Reads);
  router.AddStatement("GET", endpoints::kMaintenance, "",
                      FromFlag(flags::kMaintenance, MaintenanceAnswer));
  router.Add("GET", endpoints::kVersion, "", Version, Router::Needs::Reads);
  router.Add("GET", endpoints::kCatalogue, "", Catalogue, Router::Needs::Reads);
}

}  // namespace zelvaro::backend

#include "backend/catalogue/DefaultCatalogue.h"
#include "backend/http/Answers.h"
#include "backend/routes/Routes.h"
#include "backend/routes/ServiceFlags.h"
#include "common/wire/Endpoints.h"

namespace zelvaro::backend {
namespace {

constexpr const char* kTag = "[Service]";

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
  auto end = FlagOr(context, flags::kSeasonEnd, "");
  if (!end) return StorageFailure(kTag, end.error());
  if (!end.value().empty()) return TextAnswer(end.value());
  return TextAnswer(IsoTime(NextMonthStart(context.now())));
}

HttpResponse SeasonNumber(const HttpRequest&, RequestContext& context) {
  auto season = CurrentSeason(context);
  if (!season) return StorageFailure(kTag, season.error());
  return JsonAnswer({{"season_number", season.value()}});
}

HttpResponse OnlineMode(const HttpRequest&, RequestContext& context) {
  auto mode = FlagOr(context, flags::kOnlineMode, "0");
  if (!mode) return StorageFailure(kTag, mode.error());
  return JsonAnswer({{"game_online_mode", FlagNumber(mode.value(), 0)}});
}

HttpResponse GiftSwitch(const HttpRequest&, RequestContext& context) {
  auto enabled = FlagOr(context, flags::kGiftEnabled, "0");
  auto value = FlagOr(context, flags::kGiftValue, "1");
  if (!enabled) return StorageFailure(kTag, enabled.error());
  if (!value) return StorageFailure(kTag, value.error());
  return JsonAnswer({{"enabled", FlagNumber(enabled.value(), 0) != 0 ? 1 : 0},
                     {"manager_mili_gift", FlagNumber(value.value(), 1)}});
}

HttpResponse Maintenance(const HttpRequest&, RequestContext& context) {
  auto flag = FlagStore(context.db()).Get(flags::kMaintenance);
  if (!flag) return StorageFailure(kTag, flag.error());
  const bool on = flag.value() && flag.value()->value == "1";
  const std::string updated = flag.value() ? IsoTime(flag.value()->updated_at) : "";
  return JsonAnswer({{"enabled", on}, {"updated_at", updated}});
}

HttpResponse Version(const HttpRequest&, RequestContext& context) {
  auto version = FlagOr(context, flags::kVersion, "1.0.0");
  auto check = FlagOr(context, flags::kVersionCheck, "0");
  if (!version) return StorageFailure(kTag, version.error());
  if (!check) return StorageFailure(kTag, check.error());
  return JsonAnswer({{"version", version.value()}, {"checkEnabled", check.value() == "1"}});
}

HttpResponse Catalogue(const HttpRequest&, RequestContext& context) {
  auto imported = FlagOr(context, flags::kCatalogue, "");
  if (!imported) return StorageFailure(kTag, imported.error());
  if (!imported.value().empty()) {
    HttpResponse answer;
    answer.body = imported.value();
    return answer;
  }
  static const std::string fallback = ToJsonText(DefaultCatalogue());
  HttpResponse answer;
  answer.body = fallback;
  return answer;
}

}  // namespace

void AddServiceRoutes(Router& router) {
  router.Add("GET", endpoints::kPing, "", Ping, Router::Needs::Nothing);
  router.Add("GET", endpoints::kServerClock, "", ServerClock, Router::Needs::Nothing);
  router.Add("GET", endpoints::kSeasonEnd, "", SeasonEnd);
  router.Add("GET", endpoints::kSeasonNumber, "", SeasonNumber);
  router.Add("GET", endpoints::kOnlineMode, "", OnlineMode);
  router.Add("GET", endpoints::kGiftSwitch, "", GiftSwitch);
  router.Add("GET", endpoints::kMaintenance, "", Maintenance);
  router.Add("GET", endpoints::kVersion, "", Version);
  router.Add("GET", endpoints::kCatalogue, "", Catalogue);
}

}  // namespace zelvaro::backend

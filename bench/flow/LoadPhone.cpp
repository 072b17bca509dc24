/*
 * Plays the traffic of one phone: boot, menu, search for a match, loading, the match and back to
 * the menu. Each step is a timer or an answer callback on the LoadLoop that plans the next one.
 * Pending timers cannot be cancelled; instead visit_ rises at each change of scene, and a callback
 * holding an older number stops. The callbacks keep a plain pointer to the phone, so it must stay
 * at its address for as long as the loop may run them.
 */
#include "bench/flow/LoadPhone.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "common/base/Json.h"
#include "common/base/UrlEncoding.h"
#include "common/wire/Endpoints.h"

namespace zelvaro::bench {
namespace {

constexpr const char* kForm = "application/x-www-form-urlencoded";
constexpr const char* kJson = "application/json";
constexpr double kFrame = 1.0 / 60;

// The search order: the player's own league first.
constexpr int kOrder[4][4] = {{1, 2, 3, 4}, {2, 3, 4, 1}, {3, 4, 1, 2}, {4, 3, 2, 1}};

std::string Selected(const char* path, const char* selector) {
  return std::string(path) + "?" + selector;
}

// The time as the profile documents carry it: ISO 8601 with seven fractional digits.
std::string UtcNow() {
  // Seconds and fraction come from one reading of the clock, so they cannot fall on different
  // sides of a second. 123456 microseconds become 1234560 and print as ".1234560Z".
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ticks =
      std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() %
      1000000 * 10;
  std::tm utc{};
  // Fills the caller's struct, where gmtime shares one static buffer between threads.
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%07lldZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<long long>(ticks));
  return text;
}

// "v,v,...,v", `count` times.
std::string Repeated(const std::string& value, int count) {
  std::string text = value;
  for (int i = 1; i < count; ++i) text += "," + value;
  return text;
}

// A failed call gives null and malformed text gives a discarded value instead of an exception.
// Neither is an object, so callers test is_object() before they read fields.
Json AnswerJson(const LoadAnswer& answer) {
  if (!answer.ok()) return Json();
  return Json::parse(answer.body, nullptr, false);
}

}  // namespace

const char* CallName(int kind) {
  // Indexed by call kind, so the order must follow the kinds and each new kind needs its name
  // here.
  static constexpr const char* kNames[kCallKinds] = {
      "restore",    "flag", "version", "probe",  "heartbeat",   "online mode", "upload",
      "cup upload", "join", "wait",    "cancel", "port lookup", "scene ready"};
  return kNames[kind];
}

LoadPhone::LoadPhone(LoadLoop& loop, int owner, LoadAccount account, int league, PhonePlan plan,
                     unsigned seed)
    : loop_(loop),
      owner_(owner),
      account_(std::move(account)),
      league_(league),
      plan_(plan),
      random_(seed) {
  char id[17];
  // Two draws, one of them shifted into the upper half, make 16 hexadecimal digits; the array has
  // one more place for the terminator.
  std::snprintf(id, sizeof id, "%016llx",
                static_cast<unsigned long long>(random_()) << 32 | random_());
  deviceId_ = id;
}

double LoadPhone::Between(double low, double high) {
  return std::uniform_real_distribution<double>(low, high)(random_);
}

std::string LoadPhone::Form(
    std::initializer_list<std::pair<std::string, std::string>> fields) const {
  return FormEncode(FormFields(fields.begin(), fields.end()));
}

void LoadPhone::Send(int kind, std::string method, std::string target, std::string contentType,
                     std::string body, double timeout, double due, LoadLoop::Done done) {
  // The session token goes only with the calls about the player's own data.
  const bool own = kind == kRestore || kind == kHeartbeat || kind == kUpload || kind == kCupUpload;
  // The values follow the field order of LoadCall. An empty token makes the loop leave out the
  // Authorization header.
  LoadCall call{kind,
                std::move(method),
                std::move(target),
                std::move(contentType),
                std::move(body),
                own ? account_.token : "",
                timeout};
  loop_.Send(owner_, std::move(call), due, std::move(done));
}

// Plans the whole boot ahead from `at`: flag and version at 0 s, the first probe at 1 s, the
// restore at 2 s and the menu at 5.5 s. Due times build on `at` and not on the current clock, so a
// loop that runs late shows as latency instead of shifting the plan.
void LoadPhone::Boot(double at) {
  stage_ = Stage::Boot;
  const int visit = ++visit_;
  loop_.At(at, [this, visit, at] { Flag(at, visit); });
  loop_.At(at, [this, at] {
    Send(kVersion, "GET", endpoints::kVersion, "", "", 10, at, [](const LoadAnswer&) {});
  });
  loop_.At(at + 1, [this, visit, at] { Probe(at + 1, visit, Stage::Boot); });
  // The boot's first two steps wait 1 s each before the restore.
  loop_.At(at + 2, [this, at] {
    Send(kRestore, "POST", Selected(endpoints::kLoginProfile, endpoints::kLoginSelector), kJson,
         R"({"username":")" + account_.username + R"(","password":""})", 10, at + 2,
         [](const LoadAnswer&) {});
  });
  // At least 5 s of boot, then the menu scene's load and 0.5 s before it shows.
  loop_.At(at + 5.5, [this, visit, at] {
    if (visit == visit_) Menu(at + 5.5);
  });
}

void LoadPhone::Flag(double at, int visit) {
  if (visit != visit_ || stage_ != Stage::Boot) return;
  Send(kFlag, "GET", std::string(endpoints::kMaintenance) + "?format=json", "", "", 10, at,
       [this, visit](const LoadAnswer&) {
         // The next request is planned 10 s after the answer, failed or not, so at most one is
         // under way per visit.
         const double next = LoadLoop::Now() + 10;
         loop_.At(next, [this, visit, next] { Flag(next, visit); });
       });
}

void LoadPhone::Probe(double at, int visit, Stage during) {
  const bool here =
      visit == visit_ && (during == Stage::Boot ? stage_ == Stage::Boot : InMenu(visit));
  if (!here) return;
  Send(kProbe, "GET", endpoints::kPing, "", "", 4, at, [](const LoadAnswer&) {});
  // Probes keep a fixed beat of 3 s without waiting for the answer. With a timeout of 4 s, a slow
  // probe can overlap the next.
  loop_.At(at + 3, [this, visit, at, during] { Probe(at + 3, visit, during); });
}

void LoadPhone::Menu(double at) {
  stage_ = Stage::Menu;
  // The new number ends what remains of the boot or the last match. The four calls due at once
  // overlap, so each needs its own connection; the search starts at 2.2 s, which is 1 s plus 1.2
  // s.
  const int visit = ++visit_;
  loop_.At(at, [this, visit, at] { Heartbeat(at, visit); });
  loop_.At(at, [this, visit, at] { OnlineMode(at, visit); });
  loop_.At(at, [this, visit, at] { Upload(at, visit, false); });
  loop_.At(at, [this, visit, at] { Upload(at, visit, true); });
  loop_.At(at + 1, [this, visit, at] { Probe(at + 1, visit, Stage::Menu); });
  // The thumb presses play after a second; the search starts 1.2 s later.
  loop_.At(at + 2.2, [this, visit, at] { Search(at + 2.2, visit); });
}

void LoadPhone::Heartbeat(double at, int visit) {
  if (!InMenu(visit)) return;
  Send(kHeartbeat, "POST", endpoints::kSessionCheck, kForm,
       Form({{"username", account_.username},
             {"device_id", deviceId_},
             {"api_key", endpoints::kDefaultHeartbeatApiKey}}),
       30, at, [this, visit](const LoadAnswer&) {
         const double next = LoadLoop::Now() + 10;
         loop_.At(next, [this, visit, next] { Heartbeat(next, visit); });
       });
}

void LoadPhone::OnlineMode(double at, int visit) {
  if (!InMenu(visit)) return;
  Send(kOnlineMode, "GET", endpoints::kOnlineMode, "", "", 5, at, [this, visit](const LoadAnswer&) {
    const double next = LoadLoop::Now() + 5;
    loop_.At(next, [this, visit, next] { OnlineMode(next, visit); });
  });
}

// Only the name, the league and the time vary; the rest is fixed so that uploads have a steady
// size. The name is inserted as it stands, so it must need no JSON escaping.
std::string LoadPhone::ProfileDocument() const {
  return R"({"username":")" + account_.username +
         R"(","level":12,"hp":345,"gems":17,"coins":5230,"wins":40,"goals":120,"goals_un":95,)"
         R"("champ_value":80,"season_offer":true,"league":)" +
         std::to_string(league_) +
         R"(,"wins_max":9,"number_crown":95,"league1_steps":[1,2,3,4,5,6],)"
         R"("league2_steps":[1,2,3,4,5,6],"league3_steps":[1,2,3,4,5,6],"has_lock_pele2":true,)"
         R"("lock_pele2":3,"has_lock_pele3":true,"lock_pele3":5,)"
         R"("gift_league_states":[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1],"gift_tiket_states":[)" +
         Repeated("0", 60) + R"(],"gift_free_states":[)" + Repeated("1", 60) +
         R"(],"pack_type":["1","2","","4"],"chest_state":["on","","","wait"],)"
         R"("last_server_time":[1700000000,1700000000,1700000000,1700000000],)"
         R"("last_timer_value":[120.5,0,3600,10],"selected_player":"gorlin",)"
         R"("selected_team":"real_madrid","unlocked_player_ids":["tolvar","benkor","gorlin","fasko"],)"
         R"("player_levels":[{"key":"tolvar","value":3},{"key":"benkor","value":3}],)"
         R"("player_hps":[{"key":"tolvar","value":10},{"key":"benkor","value":10}],)"
         R"("client_time_utc":")" +
         UtcNow() + R"(","payload_version":"v2.2-gifts60-stats","change_user":0})";
}

// The profile and the cups each run their own chain of uploads. The document is built at sending,
// so its time is current.
void LoadPhone::Upload(double at, int visit, bool cups) {
  if (!InMenu(visit)) return;
  std::string body = cups ? R"({"username":")" + account_.username +
                                R"(","champ_value":80,"client_time_utc":")" + UtcNow() +
                                R"(","payload_version":"champ-only-v1"})"
                          : ProfileDocument();
  Send(cups ? kCupUpload : kUpload, "POST",
       Selected(endpoints::kProfileSend,
                cups ? endpoints::kUpsertChampSelector : endpoints::kUpsertUserSelector),
       kJson, std::move(body), 10, at, [this, visit, cups](const LoadAnswer& answer) {
         // The text must match exactly, without blanks. A 200 answer without it counts as a
         // refusal here but not as an error in the samples. Accepted uploads repeat after 10 s, or
         // 5 s for cups; refused ones after a sixtieth of a second, so a refusing server gets
         // dozens of calls a second from each phone.
         const bool accepted =
             answer.ok() && answer.body.find("\"status\":\"success\"") != std::string::npos;
         // After a refusal the sender tries again on the next frame.
         const double next = LoadLoop::Now() + (accepted ? (cups ? 5 : 10) : kFrame);
         loop_.At(next, [this, visit, next, cups] { Upload(next, visit, cups); });
       });
}

void LoadPhone::Search(double at, int visit) {
  if (!InMenu(visit)) return;
  stage_ = Stage::Searching;
  char key[33];
  // Four draws of eight digits fill the 32 places before the terminator. The key is made once per
  // search and sent with the join of each league.
  std::snprintf(key, sizeof key, "%08x%08x%08x%08x", static_cast<unsigned>(random_()),
                static_cast<unsigned>(random_()), static_cast<unsigned>(random_()),
                static_cast<unsigned>(random_()));
  idempotencyKey_ = key;
  Window(at, visit, 0, 0);
}

// Joins one league of the search order. A phone of league 2 tries 2, 3, 4 and 1; league_ must be 1
// to 4 to index the table.
void LoadPhone::Window(double at, int visit, int pass, int index) {
  if (!InMenu(visit)) return;
  const int league = kOrder[league_ - 1][index];
  Send(kJoin, "POST", endpoints::kMatchmakingJoin, kForm,
       Form({{"player_id", account_.username},
             {"idempotency_key", idempotencyKey_},
             {"league", std::to_string(league)}}),
       10, at, [this, visit, pass, index, league](const LoadAnswer& answer) {
         // The phone may have moved on while the call was under way, so the visit is checked again
         // on the answer.
         if (!InMenu(visit)) return;
         const Json joined = AnswerJson(answer);
         const double now = LoadLoop::Now();
         const std::string ticket = joined.is_object() && joined.value("ticket", Json()).is_string()
                                        ? joined["ticket"].get<std::string>()
                                        : "";
         // A failed join, or one without a text ticket, moves on to the next league without a
         // pause.
         if (ticket.empty()) return EndWindow(now, visit, pass, index);
         ticket_ = ticket;
         ticketLeague_ = league;
         // The window counts from the join's answer: 5 s in the first pass, 2 s in later ones. A
         // full first pass thus waits about 20 s over the four leagues.
         Poll(now, visit, pass, index, now + (pass == 0 ? 5 : 2));
       });
}

void LoadPhone::Poll(double at, int visit, int pass, int index, double windowEnd) {
  if (!InMenu(visit)) return;
  // The end is checked only before sending. A poll sent 4.9 s into a 5 s window may take its full
  // timeout and end at 9.9 s, and a match it brings is still accepted.
  if (at >= windowEnd) return EndWindow(at, visit, pass, index);
  Send(kWait, "POST", endpoints::kMatchmakingWait, kForm,
       Form({{"player_id", account_.username},
             {"ticket", ticket_},
             {"league", std::to_string(ticketLeague_)}}),
       pass == 0 ? 5 : 2, at, [this, visit, pass, index, windowEnd](const LoadAnswer& answer) {
         if (!InMenu(visit)) return;
         const Json waited = AnswerJson(answer);
         const double now = LoadLoop::Now();
         if (waited.is_object() && waited.value("matchStatus", "") == "matched") {
           matchId_ = waited.value("matchId", std::int64_t{0});
           return Loading(now, visit);
         }
         const double next = now + Between(0.4, 0.8);
         loop_.At(next, [this, visit, pass, index, windowEnd, next] {
           Poll(next, visit, pass, index, windowEnd);
         });
       });
}

// The window ran out (or its join failed): the held ticket is withdrawn, then the next league.
void LoadPhone::EndWindow(double at, int visit, int pass, int index) {
  // After the fourth league the next pass begins at the first again. There is no limit on passes;
  // the search goes on until a match is found.
  auto next = [this, visit, pass, index] {
    const double now = LoadLoop::Now();
    if (index + 1 < 4) return Window(now, visit, pass, index + 1);
    Window(now, visit, pass + 1, 0);
  };
  if (ticket_.empty()) return next();
  // Emptied before sending, so the ticket is withdrawn once and a later failed join finds none to
  // cancel. The next join waits for the cancel's answer, whatever it says.
  const std::string ticket = std::exchange(ticket_, "");
  Send(kCancel, "POST", endpoints::kMatchmakingCancel, kForm,
       Form({{"player_id", account_.username},
             {"ticket", ticket},
             {"league", std::to_string(ticketLeague_)}}),
       8, at, [this, visit, next](const LoadAnswer&) {
         if (InMenu(visit)) next();
       });
}

void LoadPhone::Loading(double at, int visit) {
  if (!InMenu(visit)) return;
  stage_ = Stage::Loading;
  // Ends the menu's repeating calls: those under way still finish, but the timers they set find an
  // older number.
  const int loading = ++visit_;
  bothReady_ = false;
  Send(kPortLookup, "POST", endpoints::kMatchPort, kJson,
       R"({"match_id": ")" + std::to_string(matchId_) + R"("})", 8, at, [](const LoadAnswer&) {});
  loop_.At(at, [this, loading, at] { SceneReady(at, loading, 0, at); });
  // Without both players ready, the online check gives up 8 s in; 1.5 s more to the menu.
  loop_.At(at + 9.5, [this, loading, at] { LeaveLoading(at + 9.5, loading, false); });
}

// Reports the scene as ready until the answer says both players are. `calls` counts the answers so
// far and only decides the pause before the next report.
void LoadPhone::SceneReady(double at, int visit, int calls, double sceneStart) {
  if (visit != visit_ || bothReady_) return;
  Send(kSceneReady, "POST", endpoints::kSceneReady, kForm,
       Form({{"player_id", account_.username},
             {"ticket", ticket_},
             {"match_id", std::to_string(matchId_)},
             {"league", std::to_string(ticketLeague_)}}),
       30, at, [this, visit, calls, sceneStart](const LoadAnswer& answer) {
         if (visit != visit_) return;
         const Json ready = AnswerJson(answer);
         const double now = LoadLoop::Now();
         if (ready.is_object() && ready.value("bothReady", false)) {
           bothReady_ = true;
           // Nothing is planned here, as the timer set in Loading takes the phone back to the menu
           // at 9.5 s.
           if (now > sceneStart + 8) return;  // too late: the scene goes back to the menu
           // The bar reaches three quarters after 3 s, then 1 s to the end and 0.5 s more.
           const double leave = std::max(sceneStart + 3, now) + 1.5;
           loop_.At(leave, [this, visit, leave] { LeaveLoading(leave, visit, true); });
           return;
         }
         // The first two calls go back to back, later ones 1-2 s apart.
         const double next = calls == 0 ? now : now + Between(1, 2);
         loop_.At(next, [this, visit, calls, sceneStart, next] {
           SceneReady(next, visit, calls + 1, sceneStart);
         });
       });
}

// Both the match and the give-up timer end here. The first to run raises visit_, through Menu or
// below, so the other does nothing.
void LoadPhone::LeaveLoading(double at, int visit, bool matched) {
  if (visit != visit_) return;
  // Kept until now for the scene-ready calls; left in place, the next search could try to cancel
  // it.
  ticket_.clear();
  if (!matched) return Menu(at);
  stage_ = Stage::Playing;
  ++matches_;
  const int playing = ++visit_;
  // The match itself sends no calls; after the planned length the phone returns to the menu and
  // searches again.
  const double back = at + plan_.matchSeconds;
  loop_.At(back, [this, playing, back] {
    if (playing == visit_) Menu(back);
  });
}

}  // namespace zelvaro::bench

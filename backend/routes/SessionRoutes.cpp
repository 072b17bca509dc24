/*
 * Takes the heartbeat a device sends and answers whether its account is active on more than one
 * device. ReadHeartbeat checks the form and the api key for both handlers, which then differ only
 * in how they reach the database. Heartbeat checks the session first and leaves the touch and the
 * count to a write job; HeartbeatStatement sends one statement and judges the session from its
 * rows. Both finish in ActiveAnswer, so a change to the checks or the answer of one path must hold
 * for the other.
 */
#include "backend/auth/Random.h"
#include "backend/auth/Sessions.h"
#include "backend/http/Answers.h"
#include "backend/routes/Routes.h"
#include "backend/routes/Validation.h"
#include "backend/store/PresenceStore.h"
#include "common/wire/Endpoints.h"
#include "common/wire/ServiceRecords.h"

namespace zelvaro::backend {
namespace {

constexpr const char* kTag = "[Session]";

HttpResponse SessionError(int status, const std::string& message) {
  return JsonAnswer(wire::ServerResponse{"error", false, 0, message}, status);
}

HttpResponse ActiveAnswer(int active) {
  // The flag is about other devices, so one active device gives false and two give true with a
  // count of 2.
  return JsonAnswer(wire::ServerResponse{"OK", active > 1, active, ""});
}

struct HeartbeatFields {
  std::string username;
  std::string device_id;
  std::int64_t now;
  std::int64_t online_since;  // devices heard from since then are active
};

OrRefusal<HeartbeatFields> ReadHeartbeat(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(fields, ReadForm(request.body));
  const std::string& username = fields["username"];
  const std::string& device_id = fields["device_id"];
  // PlainText accepts empty text, so an empty device id needs its own test.
  if (!ValidUsername(username) || device_id.empty() || !PlainText(device_id, 128)) {
    return SessionError(400, "username and device_id are needed");
  }
  if (!SameSecret(fields["api_key"], context.settings().heartbeat_api_key)) {
    return SessionError(403, "wrong api key");
  }
  const std::int64_t now = context.now();
  // Settings hold seconds and the clock milliseconds: with presence_seconds at 60, online_since is
  // now minus 60000. Widening before the multiplication keeps the product in 64 bits.
  return HeartbeatFields{username, device_id, now,
                         now - std::int64_t{context.settings().presence_seconds} * 1000};
}

// A heartbeat: records the device and reports whether the account is active on more than one.
// The session is checked where the request was read; the device's visit is the write.
OrRefusal<WriteJob> Heartbeat(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(heartbeat, ReadHeartbeat(request, context));
  ZELVARO_TRY(account, AuthorizedAccount(request, context, heartbeat.username, kTag));
  // The job captures its values by copy, so it does not depend on the request or the context still
  // being there when it runs. It must use the connection it is given.
  return WriteJob{kTag, [id = account.id, device_id = heartbeat.device_id, now = heartbeat.now,
                         online_since = heartbeat.online_since](Connection& db)
                            -> HttpResponse {
                    PresenceStore presence(db);
                    // The touch comes before the count so that the count sees this device's new
                    // visit.
                    ZELVARO_TRY_VOID(OrStorageFailure(kTag, presence.Touch(id, device_id, now)));
                    ZELVARO_TRY(active, OrStorageFailure(kTag, presence.ActiveDevices(
                                                                   id, online_since)));
                    return ActiveAnswer(active);
                  }};
}

// On a statement channel (PostgreSQL) the check, the touch and the count are one statement.
OrRefusal<StatementJob> HeartbeatStatement(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(heartbeat, ReadHeartbeat(request, context));
  const std::string digest = BearerDigest(request);
  // Without a bearer token no session can match, so the request is refused before a statement is
  // sent.
  if (digest.empty()) return NoLiveSession();
  return StatementJob{kTag,
                      PresenceStore::VisitStatement(digest, heartbeat.username,
                                                    heartbeat.device_id, heartbeat.now,
                                                    heartbeat.online_since),
                      [username = heartbeat.username](SqlRows rows) -> StatementStep {
                        auto visit = PresenceStore::VisitOf(rows);
                        // No visit in the rows means that the digest matched no live session. A
                        // session of another player is told apart by its name and gets a different
                        // refusal.
                        if (!visit) return NoLiveSession();
                        if (visit->username != username) return AnotherPlayersSession();
                        return ActiveAnswer(visit->active);
                      }};
}

}  // namespace

void AddSessionRoutes(Router& router) {
  router.AddShortWriteOrStatement("POST", endpoints::kSessionCheck, "", Heartbeat,
                                  HeartbeatStatement);
}

}  // namespace zelvaro::backend

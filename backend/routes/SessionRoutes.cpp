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

// A heartbeat: records the device and reports whether the account is active on more than one.
// The session is checked where the request was read; the device's visit is the write.
OrRefusal<WriteJob> Heartbeat(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(fields, ReadForm(request.body));
  const std::string& username = fields["username"];
  const std::string& device_id = fields["device_id"];
  if (!ValidUsername(username) || device_id.empty() || !PlainText(device_id, 128)) {
    return SessionError(400, "username and device_id are needed");
  }
  if (!SameSecret(fields["api_key"], context.settings().heartbeat_api_key)) {
    return SessionError(403, "wrong api key");
  }
  ZELVARO_TRY(account, AuthorizedAccount(request, context, username, kTag));
  const std::int64_t now = context.now();
  const std::int64_t online_since = now - std::int64_t{context.settings().presence_seconds} * 1000;
  return WriteJob{kTag, [id = account.id, device_id, now, online_since](Connection& db)
                            -> HttpResponse {
                    PresenceStore presence(db);
                    ZELVARO_TRY_VOID(OrStorageFailure(kTag, presence.Touch(id, device_id, now)));
                    ZELVARO_TRY(active, OrStorageFailure(kTag, presence.ActiveDevices(
                                                                   id, online_since)));
                    return JsonAnswer(wire::ServerResponse{"OK", active > 1, active, ""});
                  }};
}

}  // namespace

void AddSessionRoutes(Router& router) {
  router.AddShortWrite("POST", endpoints::kSessionCheck, "", Heartbeat);
}

}  // namespace zelvaro::backend

#include "backend/auth/Sessions.h"
#include "backend/http/Answers.h"
#include "backend/profile/ProfileDocument.h"
#include "backend/routes/Routes.h"
#include "backend/routes/ServiceFlags.h"
#include "backend/store/ProfileStore.h"
#include "common/base/Sha256.h"
#include "common/wire/Endpoints.h"
#include "common/wire/ProfileRecords.h"

namespace zelvaro::backend {
namespace {

constexpr const char* kTag = "[Profile]";

HttpResponse Accepted() {
  HttpResponse answer;
  answer.body = wire::kUploadAccepted;
  return answer;
}

// Parses and checks the document; `refusal` is set when it fails.
template <typename Document, typename Validate>
std::optional<Document> ReadDocument(const HttpRequest& request, Validate validate,
                                     HttpResponse& refusal) {
  auto body = ParseJsonObject(request);
  if (!body.json) {
    refusal = body.refusal;
    return std::nullopt;
  }
  auto document = validate(*body.json);
  if (!document) {
    refusal = ErrorAnswer(400, "invalid_profile", document.error().message);
    return std::nullopt;
  }
  return std::move(document).value();
}

// Checks the session, reads the season and stores the upload one query at a time; also tells
// why a session was refused.
HttpResponse UpsertUserStepByStep(const HttpRequest& request, RequestContext& context,
                                  const wire::ProfilePayload& profile) {
  auto authorization = AuthorizeUser(request, context, profile.username, kTag);
  if (!authorization.account) return authorization.refusal;
  auto season = CurrentSeason(context);
  if (!season) return StorageFailure(kTag, season.error());
  auto stored = ProfileStore(context.db()).Put(authorization.account->id, SerializeProfile(profile),
                                               season.value(), profile.champ_value,
                                               profile.league, context.now());
  if (!stored) return StorageFailure(kTag, stored.error());
  return Accepted();
}

// The common case, a live token of the named player, costs one statement and one commit; any
// other case takes the step-by-step path, which answers it.
HttpResponse UpsertUser(const HttpRequest& request, RequestContext& context) {
  HttpResponse refusal;
  auto profile = ReadDocument<wire::ProfilePayload>(request, ValidateProfileDocument, refusal);
  if (!profile) return refusal;
  const std::string token = BearerToken(request);
  if (token.empty() || token.size() > kMaxTokenBytes) {
    return UpsertUserStepByStep(request, context, *profile);
  }
  auto stored = ProfileStore(context.db()).PutForSession(
      Sha256Hex(token), profile->username, SerializeProfile(*profile), profile->champ_value,
      profile->league, context.settings().default_season, context.now());
  if (!stored) return StorageFailure(kTag, stored.error());
  if (stored.value()) return Accepted();
  return UpsertUserStepByStep(request, context, *profile);
}

HttpResponse UpsertChampValue(const HttpRequest& request, RequestContext& context) {
  HttpResponse refusal;
  auto champ = ReadDocument<wire::ChampPayload>(request, ValidateChampDocument, refusal);
  if (!champ) return refusal;
  auto authorization = AuthorizeUser(request, context, champ->username, kTag);
  if (!authorization.account) return authorization.refusal;
  auto season = CurrentSeason(context);
  if (!season) return StorageFailure(kTag, season.error());
  Connection& db = context.db();
  Transaction transaction(db);
  if (auto begun = transaction.Begin(); !begun) return StorageFailure(kTag, begun.error());
  ProfileStore profiles(db);
  auto stored = profiles.Find(authorization.account->id);
  if (!stored) return StorageFailure(kTag, stored.error());
  wire::ProfilePayload profile = CurrentProfile(stored.value(), champ->username, season.value());
  profile.champ_value = champ->champ_value;
  auto put = profiles.Put(authorization.account->id, SerializeProfile(profile), season.value(),
                          profile.champ_value, profile.league, context.now());
  if (!put) return StorageFailure(kTag, put.error());
  if (auto committed = transaction.Commit(); !committed) return StorageFailure(kTag, committed.error());
  return Accepted();
}

}  // namespace

void AddProfileRoutes(Router& router) {
  router.Add("POST", endpoints::kProfileSend, endpoints::kUpsertUserSelector, UpsertUser);
  router.Add("POST", endpoints::kProfileSend, endpoints::kUpsertChampSelector, UpsertChampValue);
}

}  // namespace zelvaro::backend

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

// Parses and checks the document.
template <typename Document, typename Validate>
OrRefusal<Document> ReadDocument(const HttpRequest& request, Validate validate) {
  ZELVARO_TRY(json, ReadJsonDocument(request));
  auto document = validate(json.root());
  if (!document) return ErrorAnswer(400, "invalid_profile", document.error().message);
  return std::move(document).value();
}

// A profile as it is stored: the document and the login answer's parts.
struct ProfileToStore {
  explicit ProfileToStore(const wire::ProfilePayload& profile)
      : document(SerializeProfile(profile)), parts(LoginAnswerParts(profile)),
        champ_value(profile.champ_value), league(profile.league) {}
  std::string document;
  AnswerParts parts;
  std::int64_t champ_value;
  int league;
};

// Stores the profile of the account for the season.
OrRefusal<void> PutProfile(RequestContext& context, std::int64_t account_id,
                           const ProfileToStore& profile, std::int64_t season) {
  return OrStorageFailure(kTag, ProfileStore(context.db())
                                    .Put(account_id, profile.document, profile.parts, season,
                                         profile.champ_value, profile.league, context.now()));
}

// Stores the profile in one statement when `token` is a live session of the player it names;
// false when it is not.
OrRefusal<bool> PutForLiveSession(RequestContext& context, const std::string& token,
                                  const wire::ProfilePayload& profile) {
  ZELVARO_TRY(season, OrStorageFailure(kTag, context.season().Read(context.db(), context.now())));
  return OrStorageFailure(
      kTag, ProfileStore(context.db())
                .PutForSession(Sha256Hex(token), profile.username, SerializeProfile(profile),
                               LoginAnswerParts(profile), profile.champ_value, profile.league,
                               season, context.settings().default_season, context.now()));
}

// Checks the session, reads the season and stores the upload one query at a time; also tells
// why a session was refused.
HttpResponse UpsertUserStepByStep(const HttpRequest& request, RequestContext& context,
                                  const wire::ProfilePayload& profile) {
  ZELVARO_TRY(account, AuthorizedAccount(request, context, profile.username, kTag));
  ZELVARO_TRY(season, OrStorageFailure(kTag, CurrentSeason(context)));
  ZELVARO_TRY_VOID(PutProfile(context, account.id, ProfileToStore(profile), season));
  return Accepted();
}

// The common case, a live token of the named player, costs one statement and one commit; any
// other case takes the step-by-step path, which answers it.
HttpResponse UpsertUser(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(profile, ReadDocument<wire::ProfilePayload>(request, ValidateProfileDocument));
  const std::string token = BearerToken(request);
  if (token.empty() || token.size() > kMaxTokenBytes) {
    return UpsertUserStepByStep(request, context, profile);
  }
  ZELVARO_TRY(stored, PutForLiveSession(context, token, profile));
  if (stored) return Accepted();
  return UpsertUserStepByStep(request, context, profile);
}

// The stored profile with the new cup count; the document is read and rebuilt before the write
// lock is taken, and again under it only when another upload changed it in between. The phone
// sends its cups every few seconds: an unchanged count writes nothing.
HttpResponse UpsertChampValue(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(champ, ReadDocument<wire::ChampPayload>(request, ValidateChampDocument));
  ZELVARO_TRY(account, AuthorizedAccount(request, context, champ.username, kTag));
  ZELVARO_TRY(season, OrStorageFailure(kTag, CurrentSeason(context)));
  Connection& db = context.db();
  ZELVARO_TRY(read, OrStorageFailure(kTag, ProfileStore(db).Find(account.id)));
  wire::ProfilePayload profile = CurrentProfile(read, champ.username, season);
  // A past season's count reads as 0 here, so a count carried into a new season is written.
  if (read && profile.champ_value == champ.champ_value) {
    return Accepted();
  }
  profile.champ_value = champ.champ_value;
  ProfileToStore prepared(profile);
  Transaction transaction(db);
  ZELVARO_TRY_VOID(OrStorageFailure(kTag, transaction.Begin()));
  ZELVARO_TRY(stored, OrStorageFailure(kTag, ProfileStore(db).Find(account.id)));
  const bool unchanged = stored.has_value() == read.has_value() &&
                         (!stored || (stored->document == read->document &&
                                      stored->season == read->season));
  if (!unchanged) {
    profile = CurrentProfile(stored, champ.username, season);
    profile.champ_value = champ.champ_value;
    prepared = ProfileToStore(profile);
  }
  ZELVARO_TRY_VOID(PutProfile(context, account.id, prepared, season));
  ZELVARO_TRY_VOID(OrStorageFailure(kTag, transaction.Commit()));
  return Accepted();
}

}  // namespace

void AddProfileRoutes(Router& router) {
  router.Add("POST", endpoints::kProfileSend, endpoints::kUpsertUserSelector, UpsertUser);
  router.Add("POST", endpoints::kProfileSend, endpoints::kUpsertChampSelector, UpsertChampValue);
}

}  // namespace zelvaro::backend

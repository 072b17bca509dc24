#include "backend/auth/Sessions.h"
#include "backend/http/Answers.h"
#include "backend/profile/ProfileDocument.h"
#include "backend/routes/Routes.h"
#include "backend/routes/ServiceFlags.h"
#include "backend/store/ProfileStore.h"
#include "common/wire/Endpoints.h"
#include "common/wire/ProfileRecords.h"

#include <memory>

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

// An upload as it is written.
struct Upload {
  std::string username;
  ProfileToStore stored;
  std::optional<std::string> season_flag;
  std::string token_digest;  // empty when the request carries no usable token
};

// The common case, a live token of the named player, costs one statement; any other case takes
// the step-by-step path, which checks the session, reads the season and stores the upload one
// query at a time and also tells why a session was refused.
HttpResponse StoreUpload(const HttpRequest& request, RequestContext& context,
                         const Upload& upload) {
  if (!upload.token_digest.empty()) {
    ZELVARO_TRY(stored, OrStorageFailure(
                            kTag, ProfileStore(context.db())
                                      .PutForSession(upload.token_digest, upload.username,
                                                     upload.stored.document, upload.stored.parts,
                                                     upload.stored.champ_value,
                                                     upload.stored.league, upload.season_flag,
                                                     context.settings().default_season,
                                                     context.now())));
    if (stored) return Accepted();
  }
  ZELVARO_TRY(account, AuthorizedAccount(request, context, upload.username, kTag));
  ZELVARO_TRY(season, OrStorageFailure(kTag, CurrentSeason(context)));
  ZELVARO_TRY_VOID(PutProfile(context, account.id, upload.stored, season));
  return Accepted();
}

// The document is parsed, checked and rebuilt for storing before the write.
OrRefusal<WriteJob> UpsertUser(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(profile, ReadDocument<wire::ProfilePayload>(request, ValidateProfileDocument));
  ZELVARO_TRY(season, OrStorageFailure(kTag, context.season().Read(context.db(), context.now())));
  auto upload = std::make_shared<const Upload>(
      Upload{profile.username, ProfileToStore(profile), season, BearerDigest(request)});
  Services& services = context.services();
  return WriteJob{kTag, [&request, &services, upload](Connection& db) {
                    RequestContext writing(services, &db);
                    return StoreUpload(request, writing, *upload);
                  }};
}

// Where the request was read on an I/O thread with a statement channel, an upload with a live
// token of the named player is sent as its one statement; the rest goes to a worker, as does a
// season that is not known without a read.
OrRefusal<StatementJob> UpsertUserStatement(const HttpRequest& request, RequestContext& context) {
  auto season = context.season().Fresh(context.now());
  const std::string digest = BearerDigest(request);
  if (!season || digest.empty()) return StatementJob{};
  ZELVARO_TRY(profile, ReadDocument<wire::ProfilePayload>(request, ValidateProfileDocument));
  const ProfileToStore stored(profile);
  return StatementJob{
      kTag,
      ProfileStore::PutForSessionStatement(digest, profile.username, stored.document,
                                           stored.parts, stored.champ_value, stored.league,
                                           *season, context.settings().default_season,
                                           context.now()),
      [](SqlRows rows) -> std::optional<HttpResponse> {
        if (rows.empty()) return std::nullopt;
        return Accepted();
      },
      true};
}

// A cup count as it is written: the profile read before, rebuilt with the new count.
struct CupUpload {
  std::int64_t account_id;
  wire::ChampPayload champ;
  std::int64_t season;
  std::optional<StoredProfile> read;
  ProfileToStore prepared;
};

// Stores the rebuilt profile, unless another upload changed the stored one since it was read:
// then that one is rebuilt with the count.
HttpResponse StoreCups(RequestContext& context, const CupUpload& cups) {
  Connection& db = context.db();
  Transaction transaction(db);
  ZELVARO_TRY_VOID(OrStorageFailure(kTag, transaction.Begin()));
  ZELVARO_TRY(stored, OrStorageFailure(kTag, ProfileStore(db).Find(cups.account_id)));
  const bool unchanged = stored.has_value() == cups.read.has_value() &&
                         (!stored || (stored->document == cups.read->document &&
                                      stored->season == cups.read->season));
  if (unchanged) {
    ZELVARO_TRY_VOID(PutProfile(context, cups.account_id, cups.prepared, cups.season));
  } else {
    wire::ProfilePayload profile = CurrentProfile(stored, cups.champ.username, cups.season);
    profile.champ_value = cups.champ.champ_value;
    ZELVARO_TRY_VOID(PutProfile(context, cups.account_id, ProfileToStore(profile), cups.season));
  }
  ZELVARO_TRY_VOID(OrStorageFailure(kTag, transaction.Commit()));
  return Accepted();
}

// The stored profile with the new cup count; the document is read and rebuilt before the
// write, and again in it only when another upload changed it in between. The phone sends its
// cups every few seconds: an unchanged count writes nothing.
OrRefusal<WriteJob> UpsertChampValue(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(champ, ReadDocument<wire::ChampPayload>(request, ValidateChampDocument));
  ZELVARO_TRY(account, AuthorizedAccount(request, context, champ.username, kTag));
  ZELVARO_TRY(season, OrStorageFailure(kTag, CurrentSeason(context)));
  ZELVARO_TRY(read, OrStorageFailure(kTag, ProfileStore(context.db()).Find(account.id)));
  wire::ProfilePayload profile = CurrentProfile(read, champ.username, season);
  // A past season's count reads as 0 here, so a count carried into a new season is written.
  if (read && profile.champ_value == champ.champ_value) return Accepted();
  profile.champ_value = champ.champ_value;
  auto cups = std::make_shared<const CupUpload>(
      CupUpload{account.id, champ, season, std::move(read), ProfileToStore(profile)});
  Services& services = context.services();
  return WriteJob{kTag, [&services, cups](Connection& db) {
                    RequestContext writing(services, &db);
                    return StoreCups(writing, *cups);
                  }};
}

// On a statement channel: the session and the stored profile in one read. An unchanged count
// is answered from it; a changed one, and a player with nothing stored, go to a worker.
OrRefusal<StatementJob> UpsertChampStatement(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(season, OrStorageFailure(kTag, SeasonWithoutWaiting(context)));
  if (!season) return StatementJob{};
  const std::string digest = BearerDigest(request);
  if (digest.empty()) return NoLiveSession();
  ZELVARO_TRY(champ, ReadDocument<wire::ChampPayload>(request, ValidateChampDocument));
  return StatementJob{
      kTag, ProfileStore::SessionProfileStatement(digest, context.now()),
      [champ, season = *season](SqlRows rows) -> StatementStep {
        auto found = ProfileStore::SessionProfileOf(rows);
        if (!found) return NoLiveSession();
        if (found->username != champ.username) return AnotherPlayersSession();
        if (!found->profile) return StatementStep();
        const wire::ProfilePayload profile = CurrentProfile(found->profile, champ.username, season);
        if (profile.champ_value == champ.champ_value) return Accepted();
        return StatementStep();
      }};
}

}  // namespace

void AddProfileRoutes(Router& router) {
  router.AddShortWriteOrStatement("POST", endpoints::kProfileSend,
                                  endpoints::kUpsertUserSelector, UpsertUser, UpsertUserStatement);
  router.AddShortWriteOrStatement("POST", endpoints::kProfileSend,
                                  endpoints::kUpsertChampSelector, UpsertChampValue,
                                  UpsertChampStatement);
}

}  // namespace zelvaro::backend

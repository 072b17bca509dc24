#pragma once

#include "backend/store/Connection.h"

#include <optional>
#include <vector>

namespace zelvaro::backend {

// The login answer's parts of one upload, as JSON text (see ProfileDocument.h).
struct AnswerParts {
  std::string profile_tail;  // the profile part after its leading username member
  std::string seasonal;      // the seasonal part
};

struct StoredProfile {
  std::string document;  // the last accepted upload, as JSON text
  std::int64_t season = 0;  // the season that was current when it was accepted
  std::optional<AnswerParts> parts;  // absent for uploads stored before parts were kept
};

struct RankEntry {
  std::string username;
  std::int64_t champ_value = 0;
};

class ProfileStore {
 public:
  explicit ProfileStore(Connection& connection) : connection_(connection) {}

  Result<void> Put(std::int64_t account_id, const std::string& document, const AnswerParts& parts,
                   std::int64_t season, std::int64_t champ_value, int league, std::int64_t now);
  // Stores the upload in one statement when `token_digest` is a live session of `username`;
  // false (nothing written) otherwise. The season is the flag's text when it is a number,
  // `default_season` when unset or not one.
  Result<bool> PutForSession(const std::string& token_digest, const std::string& username,
                             const std::string& document, const AnswerParts& parts,
                             std::int64_t champ_value, int league,
                             const std::optional<std::string>& season_flag,
                             std::int64_t default_season, std::int64_t now);
  // PutForSession as a statement to run elsewhere; a row in its answer: stored.
  static Statement PutForSessionStatement(const std::string& token_digest,
                                          const std::string& username,
                                          const std::string& document, const AnswerParts& parts,
                                          std::int64_t champ_value, int league,
                                          const std::optional<std::string>& season_flag,
                                          std::int64_t default_season, std::int64_t now);
  Result<std::optional<StoredProfile>> Find(std::int64_t account_id);
  // The live session's player and that player's stored profile, as one statement to send
  // elsewhere, and what its rows hold (empty: no live session).
  struct SessionProfile {
    std::string username;
    std::optional<StoredProfile> profile;
  };
  static Statement SessionProfileStatement(const std::string& token_digest, std::int64_t now);
  static std::optional<SessionProfile> SessionProfileOf(const SqlRows& rows);
  // Best first; ties go to the earlier name.
  Result<std::vector<RankEntry>> Top(std::int64_t season, int limit);

 private:
  Connection& connection_;
};

}  // namespace zelvaro::backend

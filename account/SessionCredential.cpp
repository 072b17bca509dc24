/*
 * Keeps the player's session token in the saved-state store, adds it to requests and masks it in
 * answer bodies; an empty stored value counts as no token.
 */
#include "account/SessionCredential.h"

#include <string>

#include "common/base/Json.h"
#include "common/http/HttpRequest.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {

bool HasSessionToken() { return !SecurePlayerPrefs::Get(saved_state::SessionToken()).empty(); }

void AttachSessionToken(HttpRequest& request) {
  const std::string token = SecurePlayerPrefs::Get(saved_state::SessionToken());
  if (!token.empty()) request.SetHeader("Authorization", "Bearer " + token);
}

void KeepSessionToken(std::string_view token) {
  if (!token.empty()) SecurePlayerPrefs::Set(saved_state::SessionToken(), token);
}

std::string WithoutSessionToken(std::string_view body) {
  Result<Json> json = ParseJson(body);
  // Text that is not a JSON object with a top-level "token" comes back unchanged.
  if (!json || !json.value().is_object() || !json.value().contains("token")) {
    return std::string(body);
  }
  json.value()["token"] = "<hidden>";
  return DumpJson(json.value());
}

}  // namespace zelvaro

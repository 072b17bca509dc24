#pragma once

#include <string>
#include <string_view>

namespace zelvaro {

class HttpRequest;

// The session token the back-end hands out at sign-up and login, kept in the saved-state store
// and sent back on every call about this player. Never logged. Both need a current App.

// Whether a token is stored (a guest has none).
bool HasSessionToken();
// Adds "Authorization: Bearer <token>" when a token is stored.
void AttachSessionToken(HttpRequest& request);
// Keeps a token from an answer; an empty one leaves the stored token as it is.
void KeepSessionToken(std::string_view token);
// An answer body fit for the log: a JSON object's "token" member shows as "<hidden>".
std::string WithoutSessionToken(std::string_view body);

}  // namespace zelvaro

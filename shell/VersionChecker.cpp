/*
 * Polls the back-end for its announced version and shows or hides the update notice to match.
 * Start runs an endless routine that waits for one check to finish before it counts checkInterval,
 * so its checks never overlap. Both versions go through the same parser before they are compared.
 * A check that fails at any stage hides the notice, even if an earlier one had shown it.
 */
#include "shell/VersionChecker.h"

#include <charconv>

#include "common/base/JsonRecord.h"
#include "common/base/Log.h"
#include "common/http/HttpRequest.h"
#include "common/wire/ServiceRecords.h"
#include "engine/GameObject.h"
#include "engine/http/HttpAwait.h"

namespace zelvaro {
namespace rules {

// Dropped characters join the digits around them: "v1.2-beta3" is kept as "1.23" and gives the
// parts 1 and 23.
std::optional<AppVersion> TryParseVersionSafe(std::string_view input) {
  std::string kept;
  for (char c : input) {
    if ((c >= '0' && c <= '9') || c == '.') kept.push_back(c);
  }
  AppVersion version;
  std::size_t start = 0;
  while (start <= kept.size()) {
    std::size_t dot = kept.find('.', start);
    if (dot == std::string::npos) dot = kept.size();
    // Skips the empty parts that leading, trailing or doubled dots produce, so ".1..2." gives 1
    // and 2.
    if (dot > start) {
      int value = 0;
      auto [end, error] = std::from_chars(kept.data() + start, kept.data() + dot, value);
      // A part too large for an int rejects the whole version instead of wrapping to a wrong
      // number.
      if (error != std::errc() || end != kept.data() + dot) return std::nullopt;
      version.parts.push_back(value);
    }
    start = dot + 1;
  }
  if (version.parts.empty()) return std::nullopt;
  // Lets "2" equal "2.0", which would otherwise compare as lower for having fewer parts.
  if (version.parts.size() == 1) version.parts.push_back(0);
  if (version.parts.size() > 4) version.parts.resize(4);
  return version;
}

}  // namespace rules

namespace {

constexpr int kCheckTimeoutSeconds = 10;
constexpr const char* kExpected = R"({"version":"x.y[.z[.w]]","checkEnabled":true})";

std::string Trim(const std::string& text) {
  const char* blanks = " \t\r\n";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

void VersionChecker::Start() { StartCoroutine(CheckVersionRoutine()); }

Routine VersionChecker::CheckVersionRoutine() {
  while (true) {
    co_await CheckVersion();
    co_await WaitForSeconds(checkInterval);
  }
}

void VersionChecker::Hide() {
  if (updateObject != nullptr) updateObject->SetActive(false);
}

Routine VersionChecker::CheckVersion() {
  auto request = HttpRequest::Get(versionCheckURL);
  request->SetTimeoutSeconds(kCheckTimeoutSeconds);
  HttpRequest& answer = co_await SendHttp(request);
  if (answer.outcome() != HttpOutcome::Success) {
    LogError("Error checking version: " + answer.error());
    co_return Hide();
  }
  const std::string text = Trim(answer.response_body());
  Result<Json> json = ParseJson(text);
  if (!json) {
    LogError("JSON parse error: " + json.error().message + "\nResponse: " + text);
    LogError(std::string("Invalid JSON. Expected: ") + kExpected);
    co_return Hide();
  }
  // An array or a bare number is valid JSON too, so it is turned into an error before the field
  // conversion.
  Result<wire::VersionResponse> response =
      json.value().is_object() ? FromJson<wire::VersionResponse>(json.value())
                               : Result<wire::VersionResponse>(MakeError("no object"));
  if (!response) {
    LogError(std::string("Invalid JSON. Expected: ") + kExpected);
    co_return Hide();
  }
  if (!response.value().checkEnabled) co_return Hide();
  std::optional<rules::AppVersion> current = rules::TryParseVersionSafe(currentVersion);
  if (!current) {
    LogError("currentVersion is invalid: " + currentVersion);
    co_return Hide();
  }
  std::optional<rules::AppVersion> remote = rules::TryParseVersionSafe(response.value().version);
  if (!remote) {
    LogError("Remote version is invalid: " + response.value().version + " | Response: " + text);
    co_return Hide();
  }
  // Parts compare as numbers, so 1.9 is below 1.10 and the notice shows; an equal or lower remote
  // version hides it.
  if (updateObject != nullptr) updateObject->SetActive(*current < *remote);
}

}  // namespace zelvaro

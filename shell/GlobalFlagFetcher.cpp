/*
 * Polls a URL in a coroutine and keeps the resulting flag in one App service, which the static
 * accessors and all instances share. A failed request or an unusable answer sets the offline
 * default.
 */
#include "shell/GlobalFlagFetcher.h"

#include "common/base/JsonRecord.h"
#include "common/http/HttpRequest.h"
#include "common/wire/ServiceRecords.h"
#include "engine/App.h"
#include "engine/http/HttpAwait.h"

namespace zelvaro {
namespace {

struct MaintenanceFlag {
  bool enabled = false;
  Event<bool> changed;
};

MaintenanceFlag& Flag() { return App::Current().Service<MaintenanceFlag>(); }

constexpr int kFetchTimeoutSeconds = 10;
constexpr float kFallbackInterval = 10;

// Empty text counts as blank too.
bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

bool GlobalFlagFetcher::IsEnabled() { return Flag().enabled; }
Event<bool>& GlobalFlagFetcher::OnFlagChanged() { return Flag().changed; }

void GlobalFlagFetcher::SetFlag(bool value) {
  MaintenanceFlag& flag = Flag();
  const bool changed = flag.enabled != value;
  // Stored before the event fires, so a handler that calls IsEnabled sees the new value.
  flag.enabled = value;
  if (changed) flag.changed.Invoke(value);
}

// Written directly, so the starting value raises no change event.
void GlobalFlagFetcher::Awake() { Flag().enabled = defaultValueWhenOffline; }

void GlobalFlagFetcher::OnEnable() { StartCoroutine(FetchLoop()); }

Routine GlobalFlagFetcher::FetchLoop() {
  while (true) {
    // The wait begins after the answer: a 2 second request with an interval of 10 repeats about
    // every 12 seconds.
    co_await FetchOnce();
    co_await WaitForSeconds(refreshIntervalSeconds > 0 ? refreshIntervalSeconds
                                                       : kFallbackInterval);
  }
}

Routine GlobalFlagFetcher::FetchOnce() {
  // Without an address the flag keeps its value.
  if (IsBlank(apiUrl)) co_return;
  auto request = HttpRequest::Get(apiUrl);
  request->SetTimeoutSeconds(kFetchTimeoutSeconds);
  HttpRequest& answer = co_await SendHttp(request);
  if (answer.outcome() != HttpOutcome::Success) {
    SetFlag(defaultValueWhenOffline);
    co_return;
  }
  Result<Json> json = ParseJson(answer.response_body());
  // JSON that is not an object becomes an error, so it ends in the same default below.
  Result<wire::ServerState> state =
      json && json.value().is_object() ? FromJson<wire::ServerState>(json.value())
                                       : Result<wire::ServerState>(MakeError("no object"));
  SetFlag(state ? state.value().enabled : defaultValueWhenOffline);
}

}  // namespace zelvaro

/*
 * Talks to the Agones gateway over HTTP on behalf of the match server. Start launches two
 * coroutines that run side by side: one keeps posting health reports, the other posts Ready until
 * that succeeds and then polls the GameServer. ReadFleetMatch turns a polled answer into "not
 * yet", a match or an error, and a match goes on to startMatch. That callback must be set before a
 * match arrives, because calling an empty std::function throws.
 */
#include "match/AgonesGameServer.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/http/AppHttpClient.h"
#include "engine/http/HttpAwait.h"
#include "match/MatchServerSettings.h"

namespace zelvaro {
namespace {

using Json = nlohmann::json;

// A missing member and one of another type, such as a number, both come back as an empty string,
// so callers treat the two alike.
std::string StringMember(const Json& object, std::string_view name) {
  auto found = object.find(name);
  if (found == object.end() || !found->is_string()) return {};
  return found->get<std::string>();
}

}  // namespace

Result<std::optional<std::string>> AgonesSdkUrl(
    const std::function<std::optional<std::string>(std::string_view)>& environment) {
  std::optional<std::string> text = environment(kAgonesSdkPortVariable);
  if (!text) return std::optional<std::string>();
  int port = 0;
  // from_chars stops at the first character that is not part of the number, so the end check is
  // what rejects "9358x". Empty text sets the error code, and "70000" parses but fails the range
  // check.
  auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), port);
  if (error != std::errc() || end != text->data() + text->size() || port < 1 || port > 65535) {
    return MakeError("zelvaro-match: " + std::string(kAgonesSdkPortVariable) +
                     " is not a port number: '" + *text + "'");
  }
  return std::optional<std::string>("http://localhost:" + std::to_string(port));
}

Result<std::optional<FleetMatch>> ReadFleetMatch(const std::string& gameServerJson) {
  // With exceptions turned off, broken JSON gives a discarded value that is not an object, so it
  // ends in the same error as valid JSON of another kind.
  const Json server = Json::parse(gameServerJson, nullptr, false);
  if (!server.is_object()) return MakeError("the GameServer answer is not a JSON object");
  auto status = server.find("status");
  if (status == server.end() || !status->is_object()) {
    return MakeError("the GameServer answer has no status");
  }
  // Annotations are judged after this test, so a server still waiting without them is not an
  // error. A missing state also counts as not allocated.
  if (StringMember(*status, "state") != "Allocated") return std::optional<FleetMatch>();
  static const Json kNone = Json::object();
  const Json* notes = &kNone;
  if (auto meta = server.find("object_meta"); meta != server.end() && meta->is_object()) {
    auto found = meta->find("annotations");
    if (found != meta->end() && found->is_object()) notes = &*found;
  }
  FleetMatch match;
  match.matchId = StringMember(*notes, kMatchIdAnnotation);
  match.secret = StringMember(*notes, kMatchSecretAnnotation);
  if (match.matchId.empty() || match.secret.empty()) {
    return MakeError("the allocation names no match id and secret");
  }
  // An absent side leaves botSide unset; a side that is given but cannot be parsed fails the whole
  // allocation.
  if (std::string side = StringMember(*notes, kBotSideAnnotation); !side.empty()) {
    Result<Role> botSide = ParseBotSide(side);
    if (!botSide) return MakeError("the allocation's bot side is not player1 or player2");
    match.botSide = botSide.value();
  }
  return std::optional<FleetMatch>(std::move(match));
}

std::shared_ptr<HttpRequest> AgonesGameServer::Post(std::string_view path) const {
  auto request = HttpRequest::Post(sdkUrl + std::string(path), "{}", "application/json");
  request->SetTimeoutSeconds(requestSeconds);
  return request;
}

void AgonesGameServer::Start() {
  StartCoroutine(ReportHealth());
  StartCoroutine(AwaitMatch());
}

Routine AgonesGameServer::ReportHealth() {
  while (true) {
    // The request is held here: the answer lives in it.
    auto health = Post("/health");
    HttpRequest& answer = co_await SendHttp(health);
    if (answer.outcome() != HttpOutcome::Success) {
      LogWarning("[Agones] Health report failed: " + answer.error());
    }
    // The wait starts once the answer is in, so the request's own time adds to the period: with
    // the defaults, a report that times out after 2 s is followed by the next about 4 s after it
    // began.
    co_await WaitForSecondsRealtime(healthSeconds);
  }
}

Routine AgonesGameServer::AwaitMatch() {
  while (true) {
    auto request = Post("/ready");
    HttpRequest& ready = co_await SendHttp(request);
    if (ready.outcome() == HttpOutcome::Success) break;
    LogWarning("[Agones] Ready report failed: " + ready.error());
    co_await WaitForSecondsRealtime(pollSeconds);
  }
  LogInfo("[Agones] Ready; waiting for a match.");
  std::optional<FleetMatch> match;
  while (!match) {
    // Waiting at the top of the loop means the continue below also pauses before the next look.
    co_await WaitForSecondsRealtime(pollSeconds);
    auto look = HttpRequest::Get(sdkUrl + "/gameserver");
    look->SetTimeoutSeconds(requestSeconds);
    HttpRequest& answer = co_await SendHttp(look);
    if (answer.outcome() != HttpOutcome::Success) {
      LogWarning("[Agones] Cannot read the GameServer: " + answer.error());
      continue;
    }
    Result<std::optional<FleetMatch>> read = ReadFleetMatch(answer.response_body());
    // A failed request is tried again, but an answer that arrives and makes no sense ends the App
    // with exit code 1.
    if (!read) {
      LogError("[Agones] " + read.error().message);
      app().Quit(1);
      co_return;
    }
    match = std::move(read).value();
  }
  LogInfo("[Agones] Allocated to match " + match->matchId + ".");
  if (Result<void> started = startMatch(*match); !started) {
    LogError("[Agones] The match could not start: " + started.error().message);
    app().Quit(1);
  }
}

void AgonesGameServer::OnApplicationQuit() {
  // Sent through the App's client; the program lets it finish after the loop has ended.
  AppHttpClient(app()).Send(Post("/shutdown"));
  LogInfo("[Agones] Reporting Shutdown.");
}

}  // namespace zelvaro

/*
 * Gets a game server for a match by posting a JSON allocation request and reading the address and
 * port from the answer. Launch checks the options, builds the body with RequestBody, runs the
 * request to its end on the calling thread and passes status and body to ReadAllocation. Failures
 * come back as error results with a reason in words. The option check is a free function, so the
 * settings can also be refused before a launcher exists.
 */
#include "backend/match/AgonesLauncher.h"

#include "common/base/Log.h"
#include "common/http/HttpClient.h"

#include <arpa/inet.h>
#include <nlohmann/json.hpp>

#include <chrono>

namespace zelvaro::backend {
namespace {

using Json = nlohmann::json;
using Request = ::zelvaro::HttpRequest;

// The host of an http(s) URL, without user part, port or brackets.
std::string UrlHost(const std::string& url) {
  auto start = url.find("://");
  if (start == std::string::npos) return {};
  start += 3;
  std::string authority = url.substr(start, url.find_first_of("/?#", start) - start);
  if (auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  // An IPv6 host has colons of its own: "[::1]:8443" must end at the bracket, as a cut at the
  // first colon would leave "[".
  if (!authority.empty() && authority.front() == '[') {
    return authority.substr(1, authority.find(']') - 1);
  }
  return authority.substr(0, authority.find(':'));
}

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool IsLoopback(const std::string& host) {
  in_addr address{};
  if (::inet_pton(AF_INET, host.c_str(), &address) == 1)
    return (ntohl(address.s_addr) >> 24) == 127;
  return host == "localhost" || host == "::1";
}

std::string ErrorOfAnswer(const Json& answer) {
  if (!answer.is_object()) return {};
  // "message" wins over "error"; a member that is empty or not a string is passed over, and no
  // usable one gives an empty reason.
  for (const char* name : {"message", "error"}) {
    auto found = answer.find(name);
    if (found != answer.end() && found->is_string() &&
        !found->get_ref<const std::string&>().empty()) {
      return found->get<std::string>();
    }
  }
  return {};
}

// Blocks until the request has ended; the client's own time-out bounds the wait.
void RunToEnd(HttpClient& client, const std::shared_ptr<Request>& request) {
  client.Send(request);
  while (!request->IsDone()) {
    // Each wait is at most 50 ms, after which Poll moves the request on and IsDone is asked again.
    client.WaitForActivity(std::chrono::milliseconds(50));
    client.Poll();
  }
}

}  // namespace

Result<void> CheckAgonesLauncherOptions(const AgonesLauncherOptions& options) {
  const std::string& url = options.allocator_url;
  if (url.empty()) return MakeError("the allocator URL is not set");
  // rfind with position 0 matches at the start only, so this is a case-sensitive prefix test.
  if (url.rfind("http://", 0) == 0) {
    if (IsLoopback(UrlHost(url))) return {};
    return MakeError("the allocator URL must be https (plain http only to a loopback address)");
  }
  if (url.rfind("https://", 0) != 0) return MakeError("the allocator URL must be https");
  if (options.client_certificate_file.empty() || options.client_key_file.empty() ||
      options.ca_file.empty()) {
    return MakeError("the allocator needs a client certificate, its key and a CA file");
  }
  return {};
}

AgonesLauncher::AgonesLauncher(AgonesLauncherOptions options) : options_(std::move(options)) {}

std::string AgonesLauncher::RequestBody(const MatchToLaunch& match) const {
  // Sent as text because Kubernetes label and annotation values are strings.
  const std::string id = std::to_string(match.match_id);
  Json annotations = {{kMatchIdAnnotation, id}, {kMatchSecretAnnotation, match.secret}};
  if (!match.bot_side.empty()) annotations[kBotSideAnnotation] = match.bot_side;
  Json body = {
      {"namespace", options_.fleet_namespace},
      {"gameServerSelectors",
       Json::array({{{"matchLabels", {{"agones.dev/fleet", options_.fleet}}}}})},
      {"metadata", {{"labels", {{kMatchIdAnnotation, id}}}, {"annotations", annotations}}},
  };
  return body.dump();
}

Result<LaunchedServer> AgonesLauncher::Launch(const MatchToLaunch& match) {
  // Checked on every launch too, since the constructor takes any options without a check.
  if (auto usable = CheckAgonesLauncherOptions(options_); !usable) return usable.error();
  // One client per call: Launch runs on whichever worker paired the match.
  HttpClient client(options_.clock ? options_.clock : SteadySeconds);
  auto request = Request::Post(options_.allocator_url, RequestBody(match), "application/json");
  request->SetTimeoutSeconds(options_.timeout_seconds);
  request->SetMaxResponseBytes(64 * 1024);
  // Empty file names get this far only for plain http to a loopback address; https was refused
  // above without them.
  if (!options_.client_certificate_file.empty()) {
    request->SetClientCertificate(options_.client_certificate_file, options_.client_key_file);
  }
  if (!options_.ca_file.empty()) request->SetCaFile(options_.ca_file);
  request->SetFollowRedirects(false);  // the secret goes to the configured allocator only
  RunToEnd(client, request);
  if (request->outcome() == HttpOutcome::ConnectionError ||
      request->outcome() == HttpOutcome::DataError) {
    return MakeError("allocator unreachable: " + request->error());
  }
  auto server = ReadAllocation(request->status_code(), request->response_body());
  if (!server) return server.error();
  LogInfo("[MatchLauncher] match " + std::to_string(match.match_id) + " allocated on " +
          server.value().host + " port " + std::to_string(server.value().port));
  return server;
}

Result<LaunchedServer> ReadAllocation(long status, const std::string& body) {
  // With exceptions off, text that is not JSON gives a discarded value. It is not an object, so
  // the checks below turn it into an error.
  const Json answer = Json::parse(body, nullptr, false);
  // The status comes first, so an error page that is not JSON is still reported by its number,
  // just without a reason.
  if (status != 200) {
    std::string reason = ErrorOfAnswer(answer);
    return MakeError("allocator answered " + std::to_string(status) +
                     (reason.empty() ? "" : ": " + reason));
  }
  if (!answer.is_object()) return MakeError("allocator answer is not a JSON object");
  auto state = answer.find("state");
  // An answer without "state" is accepted; a state that is there must be exactly "Allocated", and
  // anything else is quoted in the error.
  if (state != answer.end() && *state != "Allocated") {
    return MakeError("no game server allocated (" + state->dump() + ")");
  }
  auto address = answer.find("address");
  auto ports = answer.find("ports");
  if (address == answer.end() || !address->is_string() ||
      address->get_ref<const std::string&>().empty() || ports == answer.end() ||
      !ports->is_array() || ports->empty() || !ports->front().is_object()) {
    return MakeError("allocator answer names no address and port");
  }
  // Only the first entry counts: [{"port": 7001}, {"port": 7002}] gives 7001.
  auto port = ports->front().find("port");
  // The range is tested on the JSON number before get<int>, so a value too large for an int is
  // refused and not cut down to a wrong port.
  if (port == ports->front().end() || !port->is_number_integer() || *port < 1 || *port > 65535) {
    return MakeError("allocator answer has no valid port");
  }
  return LaunchedServer{address->get<std::string>(), port->get<int>()};
}

}  // namespace zelvaro::backend

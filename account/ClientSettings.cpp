/*
 * Reads the client's settings, fills the hosts left empty from the back-end URL and refuses URLs
 * that break the transport rule. ReadClientSettingsFile only copies members over its base;
 * ResolveClientSettings must follow to derive and check the hosts. After that the URL methods can
 * simply join host and path.
 */
#include "account/ClientSettings.h"

#include "common/base/FileIo.h"
#include "common/base/Json.h"
#include "common/wire/Endpoints.h"

namespace zelvaro {
namespace {

// A URL without "://" gives an empty view, which UrlHost passes on as an empty host and
// CheckTransport then refuses.
std::string_view AfterScheme(std::string_view url) {
  const std::size_t start = url.find("://");
  return start == std::string_view::npos ? std::string_view{} : url.substr(start + 3);
}

std::string_view Scheme(std::string_view url) {
  const std::size_t end = url.find("://");
  return end == std::string_view::npos ? std::string_view{} : url.substr(0, end);
}

bool IsLoopback(std::string_view host) {
  return host == "localhost" || host == "::1" || host.starts_with("127.");
}

// "scheme://host" of a URL, without port or path; IPv6 hosts keep their brackets.
std::string SchemeAndHost(std::string_view url) {
  const std::string host = UrlHost(url);
  // UrlHost drops the brackets and cuts other hosts at the first colon, so a colon still in the
  // host means IPv6 and the brackets have to go back on.
  const bool bracketed = host.find(':') != std::string::npos;
  return std::string(Scheme(url)) + "://" + (bracketed ? "[" + host + "]" : host);
}

std::string Or(const std::string& value, const std::string& fallback) {
  return value.empty() ? fallback : value;
}

// A missing member is no error and keeps the value already there. A member set to "" does
// overwrite it, and for the derived hosts that means "derive from the back-end" again.
Result<void> ReadString(const Json& json, const char* name, std::string& into) {
  auto found = json.find(name);
  if (found == json.end()) return {};
  if (!found->is_string()) return MakeError(std::string("'") + name + "' must be a string");
  into = found->get<std::string>();
  return {};
}

// Ports are stored one by one, so an error at the third leaves the first two changed; the caller
// returns the error and drops its copy.
Result<void> ReadPorts(const Json& json, std::array<int, 3>& ports) {
  auto found = json.find("port_lookup_ports");
  if (found == json.end()) return {};
  if (!found->is_array() || found->size() != ports.size()) {
    return MakeError("'port_lookup_ports' must be an array of three ports");
  }
  for (std::size_t i = 0; i < ports.size(); ++i) {
    const Json& port = (*found)[i];
    if (!port.is_number_integer() || port.get<int>() < 1 || port.get<int>() > 65535) {
      return MakeError("'port_lookup_ports' holds a value that is not a port");
    }
    ports[i] = port.get<int>();
  }
  return {};
}

}  // namespace

std::string UrlHost(std::string_view url) {
  std::string_view rest = AfterScheme(url);
  // The path, query and fragment go first, so a colon inside them is not taken for the port's.
  // "[::1]:8080" then gives "::1", and "localhost:8080" gives "localhost".
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (rest.starts_with("[")) {
    const std::size_t close = rest.find(']');
    return std::string(rest.substr(1, close == std::string_view::npos ? rest.npos : close - 1));
  }
  return std::string(rest.substr(0, rest.find(':')));
}

// The scheme is compared as written, in lower case; "HTTPS" ends in the last error.
Result<void> CheckTransport(std::string_view url) {
  const std::string_view scheme = Scheme(url);
  const std::string host = UrlHost(url);
  if (host.empty()) return MakeError("'" + std::string(url) + "' is not a URL with a host");
  if (scheme == "https") return {};
  if (scheme == "http" && IsLoopback(host)) return {};
  if (scheme == "http") {
    return MakeError("'" + std::string(url) + "': plain http is only for loopback; use https");
  }
  return MakeError("'" + std::string(url) + "': only http and https are supported");
}

// Row must be 0 to 2, as at() throws for anything else. The port is appended here, so
// portLookupHost must not contain one: row 1 with the default ports adds ":5001".
std::string ClientSettings::PortLookupUrl(int row) const {
  return portLookupHost + ":" + std::to_string(portLookupPorts.at(row)) + endpoints::kMatchPort;
}

std::string ClientSettings::SceneReadyUrl() const {
  return sceneReadyHost + endpoints::kSceneReady;
}

std::string ClientSettings::MatchingApiUrl() const {
  return matchingApiHost + endpoints::kMatchingApi;
}

// Trailing slashes go because the paths appended later start with one. The back-end is checked
// before anything is derived from it, so an error names the setting at fault. With the default
// back-end, portLookupHost loses the port 8080 and serverIp is the bare host, while the other
// hosts are the full back-end URL.
Result<ClientSettings> ResolveClientSettings(ClientSettings settings) {
  while (settings.backend.ends_with("/")) settings.backend.pop_back();
  if (Result<void> backend = CheckTransport(settings.backend); !backend) return backend.error();
  settings.matchmakingHost = Or(settings.matchmakingHost, settings.backend);
  settings.portLookupHost = Or(settings.portLookupHost, SchemeAndHost(settings.backend));
  settings.serverIp = Or(settings.serverIp, UrlHost(settings.backend));
  settings.sceneReadyHost = Or(settings.sceneReadyHost, settings.backend);
  settings.matchingApiHost = Or(settings.matchingApiHost, settings.backend);
  settings.friendsHost = Or(settings.friendsHost, settings.backend);
  settings.heartbeatApiKey = Or(settings.heartbeatApiKey, endpoints::kDefaultHeartbeatApiKey);
  // Hosts set on their own are checked like the derived ones. serverIp is left out because it has
  // no scheme and would be refused.
  for (const std::string* url : {&settings.matchmakingHost, &settings.portLookupHost,
                                 &settings.sceneReadyHost, &settings.matchingApiHost,
                                 &settings.friendsHost}) {
    if (Result<void> checked = CheckTransport(*url); !checked) return checked.error();
  }
  return settings;
}

Result<ClientSettings> ReadClientSettingsFile(const std::string& path, ClientSettings base) {
  Result<std::string> text = ReadWholeFile(path);
  if (!text) return MakeError("client settings '" + path + "': " + text.error().message);
  Result<Json> json = ParseJson(text.value());
  if (!json || !json.value().is_object()) {
    return MakeError("client settings '" + path + "' is not a JSON object");
  }
  const Json& object = json.value();
  // The pointers lead into `base`, which is this function's own copy, so a failed read leaves the
  // caller's settings as they were.
  const std::pair<const char*, std::string*> members[] = {
      {"backend", &base.backend},
      {"matchmaking_host", &base.matchmakingHost},
      {"port_lookup_host", &base.portLookupHost},
      {"server_ip", &base.serverIp},
      {"scene_ready_host", &base.sceneReadyHost},
      {"matching_api_host", &base.matchingApiHost},
      {"friends_host", &base.friendsHost},
      {"heartbeat_api_key", &base.heartbeatApiKey},
      {"port_lookup_token", &base.portLookupToken},
      {"current_version", &base.currentVersion}};
  for (const auto& [name, into] : members) {
    if (Result<void> read = ReadString(object, name, *into); !read) {
      return MakeError("client settings '" + path + "': " + read.error().message);
    }
  }
  if (Result<void> ports = ReadPorts(object, base.portLookupPorts); !ports) {
    return MakeError("client settings '" + path + "': " + ports.error().message);
  }
  return base;
}

}  // namespace zelvaro

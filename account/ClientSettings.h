#pragma once

// Where the phone talks to. One base URL, the back-end, from which every host of the client's
// calls derives; each derived host can be set on its own (a fleet with its own matchmaking
// host, tests with their own ports). Read from one JSON settings file and the command line
// (`--backend URL`), kept per App as App::Service<ClientSettings>(), and handed by the scene
// builders to the components' URL fields.
//
// Transport rule: plain http only to a loopback host; any other host must be https (the HTTP
// client always verifies certificates). Calls the design makes over plain http follow the
// back-end's scheme, so a remote back-end is reached over https throughout.
//
// Lives in account/, the lowest game folder that every caller (account, matchmaking, shell,
// scenes) sees.

#include <array>
#include <string>
#include <string_view>

#include "common/base/Result.h"

namespace zelvaro {

struct ClientSettings {
  // "scheme://host[:port]" without path. Default: the back-end's own default listen address.
  std::string backend = "http://127.0.0.1:8080";
  // Each empty value below derives from `backend` when the settings are resolved.
  std::string matchmakingHost;  // base of "/mm/join", "/mm/wait", "/mm/cancel"
  std::string portLookupHost;   // scheme and host of "/get_port"; the port comes from below
  // Port-lookup ports by row: [0] "select_mode" other than 1, [1] online mode 0, [2] other
  // online modes. Default 5000, 5001, 5002.
  std::array<int, 3> portLookupPorts{5000, 5001, 5002};
  std::string serverIp;          // match-server address; default: the back-end's host name
  std::string sceneReadyHost;    // base of "/mm/scene_ready.php"
  std::string matchingApiHost;   // base of "/api_matching/api.php"
  std::string friendsHost;       // base of "/zelvaro/friends/..."
  std::string heartbeatApiKey;   // the key every heartbeat carries; default the built-in one
  std::string portLookupToken;   // "X-Auth-Token" of the port lookup; empty: none
  std::string currentVersion = "1.0.0";  // this app's version, for the version check

  // The full URLs, composed from the hosts above.
  std::string BackendUrl(std::string_view path) const { return backend + std::string(path); }
  std::string MatchmakingBase() const { return matchmakingHost; }
  std::string PortLookupUrl(int row) const;
  std::string SceneReadyUrl() const;
  std::string MatchingApiUrl() const;
  std::string FriendsBase() const { return friendsHost + "/zelvaro/friends"; }
};

// The host part of an "scheme://host[:port][/...]" URL ("[::1]" keeps its brackets off).
std::string UrlHost(std::string_view url);
// Ok when the URL is http to a loopback host or https to any host; else why not.
Result<void> CheckTransport(std::string_view url);

// Fills every empty derived host from `backend` and checks each URL's transport.
Result<ClientSettings> ResolveClientSettings(ClientSettings settings);

// Reads the JSON settings file (members "backend", "matchmaking_host", "port_lookup_host",
// "port_lookup_ports", "server_ip", "scene_ready_host", "matching_api_host", "friends_host",
// "heartbeat_api_key", "port_lookup_token", "current_version"; all optional) over the defaults.
Result<ClientSettings> ReadClientSettingsFile(const std::string& path, ClientSettings base = {});

}  // namespace zelvaro

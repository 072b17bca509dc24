/*
 * Checks how ResolveClientSettings turns one backend address into the URLs the client calls, and
 * which addresses CheckTransport lets through. The first test sets a single override and reads the
 * derived URLs back from the resolved copy. The second asks CheckTransport directly, then goes
 * through resolving to show that an override must pass the same rule.
 */
#include <gtest/gtest.h>

#include "account/ClientSettings.h"

namespace zelvaro {
namespace {

TEST(ClientSettings, every_host_derives_from_the_backend_unless_set) {
  ClientSettings given;
  given.backend = "https://api.zelvaro.dev:8443/";
  given.matchmakingHost = "https://mm.zelvaro.dev";
  Result<ClientSettings> resolved = ResolveClientSettings(given);
  ASSERT_TRUE(resolved.ok()) << resolved.error().message;
  const ClientSettings& s = resolved.value();
  EXPECT_EQ(s.backend, "https://api.zelvaro.dev:8443");
  EXPECT_EQ(s.MatchmakingBase(), "https://mm.zelvaro.dev");
  // The port is 5000 plus the index and replaces the backend's own 8443, so index 2 gives 5002.
  EXPECT_EQ(s.PortLookupUrl(0), "https://api.zelvaro.dev:5000/get_port");
  EXPECT_EQ(s.PortLookupUrl(1), "https://api.zelvaro.dev:5001/get_port");
  EXPECT_EQ(s.PortLookupUrl(2), "https://api.zelvaro.dev:5002/get_port");
  EXPECT_EQ(s.serverIp, "api.zelvaro.dev");
  // The matchmaking override moves only MatchmakingBase; these two URLs stay on the backend, port
  // included.
  EXPECT_EQ(s.SceneReadyUrl(), "https://api.zelvaro.dev:8443/mm/scene_ready.php");
  EXPECT_EQ(s.MatchingApiUrl(), "https://api.zelvaro.dev:8443/api_matching/api.php");
  EXPECT_EQ(s.heartbeatApiKey, "REPLACE_WITH_YOUR_API_KEY_HERE");
}

TEST(ClientSettings, plain_http_is_only_for_loopback) {
  struct Case {
    const char* url;
    bool ok;
  };
  for (const Case& c : {Case{"http://127.0.0.1:8080", true}, Case{"http://localhost", true},
                        Case{"http://[::1]:9000", true}, Case{"https://example.org", true},
                        Case{"http://example.org", false}, Case{"http://10.0.0.2:80", false},
                        Case{"ftp://127.0.0.1", false}, Case{"127.0.0.1:8080", false}}) {
    EXPECT_EQ(CheckTransport(c.url).ok(), c.ok) << c.url;
  }
  ClientSettings remoteOverride;
  remoteOverride.matchmakingHost = "http://mm.example.org";
  EXPECT_FALSE(ResolveClientSettings(remoteOverride).ok());
}

}  // namespace
}  // namespace zelvaro

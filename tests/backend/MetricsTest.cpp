/*
 * Sends requests to a test back-end on its public port, then reads the resulting numbers from the
 * separate metrics port. Scrape() fetches the exposition with a client of its own and hands it to
 * ParseExposition, which turns it into a map keyed by series name with labels. The tests look up
 * exact keys in that map, so a renamed label or a changed label order fails them.
 */
#include "tests/backend/Endpoints.h"
#include "tests/backend/TestBackend.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

namespace zelvaro::backend::testing {
namespace {

// Every sample line of a Prometheus text exposition, by its full series name; fails the test on
// a line that is neither a comment nor a sample.
std::map<std::string, double> ParseExposition(const std::string& text) {
  // Group 1 is the name with its label block, group 3 the value: `a{b="c"} 3` gives the key
  // `a{b="c"}` and 3.
  static const std::regex sample(R"(^([a-zA-Z_:][a-zA-Z0-9_:]*(\{[^}]*\})?) ([-+0-9.eEInfa]+)$)");
  std::map<std::string, double> series;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line.rfind("# HELP ", 0) == 0 || line.rfind("# TYPE ", 0) == 0) continue;
    std::smatch match;
    EXPECT_TRUE(std::regex_match(line, match, sample)) << "not Prometheus text: " << line;
    // EXPECT_TRUE does not leave the function, so a bad line gets here with an empty match;
    // std::stod would throw on its empty text.
    if (!match.empty()) series[match[1]] = std::stod(match[3]);
  }
  return series;
}

class Metrics : public BackendTest {
 protected:
  std::map<std::string, double> Scrape() {
    TestClient scraper(backend().server().MetricsPort());
    Reply reply = scraper.Get("/metrics");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.headers["content-type"], "text/plain; version=0.0.4");
    return ParseExposition(reply.body);
  }
};

TEST_P(Metrics, counters_and_gauges_move_with_the_requests_sent) {
  const std::string probe = R"(zelvaro_http_requests_total{route="/ping.txt",status="200"})";
  const std::string unknown = R"(zelvaro_http_requests_total{route="unknown",status="404"})";
  for (int i = 0; i < 3; ++i) ASSERT_EQ(client().Get("/ping.txt").status, 200);
  client().Get("/no/such/path");
  client().PostForm("/mm/join", "player_id=ava&idempotency_key=k&league=2");
  auto first = Scrape();
  EXPECT_EQ(first[probe], 3);
  EXPECT_EQ(first[unknown], 1) << "unknown paths share one label";
  EXPECT_EQ(first[R"(zelvaro_tickets_waiting{league="2"})"], 1);
  EXPECT_EQ(first[R"(zelvaro_tickets_waiting{league="1"})"], 0);
  EXPECT_GE(first[R"(zelvaro_http_request_duration_seconds_count{route="/ping.txt"})"], 3);
  // Asked with contains, because operator[] would add a missing series with the value 0.
  EXPECT_TRUE(first.contains("zelvaro_db_pool_in_use"));
  EXPECT_TRUE(first.contains(R"(zelvaro_matches{state="running"})"));
  client().Get("/ping.txt");
  EXPECT_EQ(Scrape()[probe], 4);
}

TEST_P(Metrics, the_metrics_are_not_on_the_public_port) {
  EXPECT_EQ(client().Get("/metrics").status, 404);
}

ZELVARO_BOTH_STORAGES(Metrics);

}  // namespace
}  // namespace zelvaro::backend::testing

/*
 * Runs two back-ends, east and west, on one PostgreSQL database and checks that players, tickets
 * and matches are shared through it. Players join through either instance, one at a time or from
 * many threads at once, and the answers to their waits, the launch counts and the tickets table
 * show whether each player was paired once. In each test the database is declared before the
 * instances, so it outlives them. Without PostgreSQL the tests are skipped.
 */
#include "common/base/UrlEncoding.h"
#include "tests/backend/Endpoints.h"
#include "tests/backend/PostgresCluster.h"
#include "tests/backend/TestBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace zelvaro::backend::testing {
namespace {

// The idempotency key comes from the player's name ("ava" sends "avakey"), so two players never
// share one. The league is fixed at 3, and WaitThrough must name the same one.
Reply JoinThrough(TestBackend& instance, const std::string& player) {
  return instance.client().PostForm("/mm/join", FormEncode({{"player_id", player},
                                                            {"idempotency_key", player + "key"},
                                                            {"league", "3"}}));
}

Json WaitThrough(TestBackend& instance, const std::string& player, const std::string& ticket) {
  return Parse(instance.client().PostForm(
      "/mm/wait", FormEncode({{"player_id", player}, {"ticket", ticket}, {"league", "3"}})));
}

// `count` joins sent at once, each on a client of its own, through the two instances in turn:
// join i as player_of(i) with key "k" in `league`; the tickets they got, in that order.
std::vector<std::string> JoinAtOnce(TestBackend& east, TestBackend& west, int count,
                                    const std::function<std::string(int)>& player_of,
                                    const std::string& league) {
  // Sized before the threads start: each thread writes only its own element and the vector never
  // reallocates, so no lock is needed.
  std::vector<std::string> tickets(count);
  std::vector<std::thread> joiners;
  for (int i = 0; i < count; ++i) {
    // i is captured by value because the loop changes it while the thread runs. The rest is
    // captured by reference, which holds because all threads are joined before the function
    // returns.
    joiners.emplace_back([&, i] {
      // Odd joins go to east and even ones to west, so 16 joins make eight on each.
      TestClient client(i % 2 ? east.port() : west.port());
      tickets[i] = Member(client.PostForm("/mm/join", FormEncode({{"player_id", player_of(i)},
                                                                  {"idempotency_key", "k"},
                                                                  {"league", league}})),
                          "ticket");
    });
  }
  for (auto& joiner : joiners) joiner.join();
  return tickets;
}

TEST(SharedDatabase, two_instances_on_one_postgresql_pair_players_who_joined_through_each) {
  if (!PostgresCluster::Available()) GTEST_SKIP() << "PostgreSQL 15 is not installed";
  TestDatabase database(Storage::Postgres);
  ASSERT_FALSE(database.url().empty());
  TestBackend east(database.url());
  TestBackend west(database.url());
  // Each player talks to one instance only, so a match between them needs one instance to see the
  // ticket made through the other.
  std::string ava = Member(JoinThrough(east, "ava"), "ticket");
  std::string ben = Member(JoinThrough(west, "ben"), "ticket");
  Json ava_wait = WaitThrough(east, "ava", ava);
  Json ben_wait = WaitThrough(west, "ben", ben);
  EXPECT_EQ(ava_wait["matchStatus"], "matched");
  EXPECT_EQ(ben_wait["matchStatus"], "matched");
  EXPECT_EQ(ava_wait["matchId"], ben_wait["matchId"]);
  EXPECT_NE(ava_wait["playerRole"], ben_wait["playerRole"]);
  // Either instance may be the one that starts the match server, so only the sum is fixed.
  EXPECT_EQ(east.launcher.Launches().size() + west.launcher.Launches().size(), 1u);
  Json port = Parse(east.client().PostJson(
      "/get_port", "{\"match_id\": \"" + std::to_string(ava_wait["matchId"].get<long long>()) + "\"}"));
  EXPECT_GT(port["port"].get<int>(), 0) << "either instance answers for the match";
}

// A phone that sends its join again before the first is answered, through either instance,
// still gets one ticket.
TEST(SharedDatabase, one_players_joins_given_at_once_through_two_instances_make_one_ticket) {
  if (!PostgresCluster::Available()) GTEST_SKIP() << "PostgreSQL 15 is not installed";
  TestDatabase database(Storage::Postgres);
  TestBackend east(database.url());
  TestBackend west(database.url());
  constexpr int kJoins = 16;
  const std::vector<std::string> tickets =
      JoinAtOnce(east, west, kJoins, [](int) { return std::string("ava"); }, "3");
  for (int i = 1; i < kJoins; ++i) EXPECT_EQ(tickets[i], tickets[0]) << i;
  // Equal answers alone would not show a second row left behind, so the rows are counted in the
  // database itself.
  auto connection = OpenConnection(database.url());
  ASSERT_TRUE(connection.ok());
  auto rows = connection.value()->Query("SELECT COUNT(*) FROM tickets", {});
  ASSERT_TRUE(rows.ok());
  EXPECT_EQ(rows.value().front().Int(0), 1);
}

TEST(SharedDatabase, concurrent_joins_through_two_instances_pair_everyone_exactly_once) {
  if (!PostgresCluster::Available()) GTEST_SKIP() << "PostgreSQL 15 is not installed";
  TestDatabase database(Storage::Postgres);
  TestBackend east(database.url());
  TestBackend west(database.url());
  constexpr int kPlayers = 20;
  const std::vector<std::string> tickets =
      JoinAtOnce(east, west, kPlayers, [](int i) { return "p" + std::to_string(i); }, "2");
  // Counts how many players were told each match id: 20 players must give 10 ids, each seen twice.
  // A player left alone or a third one in a match shows up as a count other than 2.
  std::map<long long, int> sides;
  for (int i = 0; i < kPlayers; ++i) {
    // All waits go through east, also for the even players who joined through west. Each player
    // waits once, with no retry, so the first answer must already be "matched".
    Json wait = Parse(east.client().PostForm("/mm/wait", FormEncode({{"player_id", "p" + std::to_string(i)},
                                                                     {"ticket", tickets[i]},
                                                                     {"league", "2"}})));
    ASSERT_EQ(wait["matchStatus"], "matched") << i;
    ++sides[wait["matchId"].get<long long>()];
  }
  EXPECT_EQ(sides.size(), kPlayers / 2u);
  for (const auto& [match, count] : sides) EXPECT_EQ(count, 2) << match;
}

}  // namespace
}  // namespace zelvaro::backend::testing

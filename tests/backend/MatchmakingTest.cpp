/*
 * Follows players from the queue into a match, mostly over HTTP and in places on MatchStore
 * directly. Joining gives a ticket, and polling with it keeps it alive, pairs it with another of
 * the same league and starts a server through the recording launcher. The Matchmaking tests cover
 * tickets and pairing, including two database transactions that meet on one ticket; the MatchEntry
 * tests begin with a pair already matched and cover the port lookup, readiness and the clean-up of
 * abandoned matches. Time is moved by hand through the back end's clock.
 */
#include "backend/store/Connection.h"
#include "backend/store/MatchStore.h"
#include "common/base/UrlEncoding.h"
#include "common/wire/JoinToken.h"
#include "common/wire/MatchRecords.h"
#include "tests/backend/Endpoints.h"
#include "tests/backend/TestBackend.h"

#include <gtest/gtest.h>

#include <future>

namespace zelvaro::backend::testing {
namespace {

// What a player needs for polling. The back end checks the three together: a ticket sent with
// another player or league is not treated as waiting.
struct Seat {
  std::string player;
  std::string ticket;
  int league = 1;
};

Reply Join(TestClient& client, const std::string& player, int league, const std::string& key) {
  return client.PostForm("/mm/join", FormEncode({{"player_id", player},
                                                 {"idempotency_key", key},
                                                 {"league", std::to_string(league)}}));
}

// The key is built from the player's name, so queueing the same player again in the same league
// would give back the live ticket. A failed join is reported here but still returns a seat, with
// an empty ticket.
Seat Queue(TestClient& client, const std::string& player, int league) {
  Reply joined = Join(client, player, league, player + "0123456789abcdef0123456789abcd");
  EXPECT_EQ(joined.status, 200) << joined.body;
  return Seat{player, Member(joined, "ticket"), league};
}

// More than a read: a poll also refreshes the ticket and makes the pair when a partner is there,
// so the order of Wait calls matters in the tests.
Json Wait(TestClient& client, const Seat& seat) {
  return Parse(client.PostForm("/mm/wait", FormEncode({{"player_id", seat.player},
                                                       {"ticket", seat.ticket},
                                                       {"league", std::to_string(seat.league)}})));
}

class Matchmaking : public BackendTest {};

TEST_P(Matchmaking, two_waiting_players_of_a_league_get_one_match_and_both_roles) {
  Seat ava = Queue(client(), "ava", 2);
  EXPECT_EQ(Wait(client(), ava)["matchStatus"], "waiting");
  Seat ben = Queue(client(), "ben", 2);
  // Ava's poll makes the match; ben's, right after it, is told of the match that already exists,
  // and so there is one launch.
  Json first = Wait(client(), ava);
  Json second = Wait(client(), ben);
  EXPECT_EQ(first["matchStatus"], "matched");
  EXPECT_EQ(second["matchStatus"], "matched");
  EXPECT_EQ(first["matchId"], second["matchId"]);
  EXPECT_EQ(first["playerRole"], "player1") << "the longer wait plays side 1";
  EXPECT_EQ(second["playerRole"], "player2");
  auto launches = backend().launcher.Launches();
  ASSERT_EQ(launches.size(), 1u);
  const std::string match_id = std::to_string(first["matchId"].get<std::int64_t>());
  const std::int64_t now = backend().clock.NowMilliseconds() / 1000;
  // The token is signed with the secret given to this match's server, and its time is in seconds,
  // hence the division above.
  auto claims = VerifyJoinToken(first["joinToken"].get<std::string>(), launches[0].secret, match_id, now);
  ASSERT_TRUE(claims.ok());
  EXPECT_EQ(claims.value().username, "ava");
  EXPECT_EQ(claims.value().side, "player1");
  EXPECT_FALSE(VerifyJoinToken(second["joinToken"].get<std::string>(), "another secret", match_id, now).ok());
}

TEST_P(Matchmaking, the_same_key_in_the_same_league_gives_back_the_live_ticket) {
  const std::string key = "0123456789abcdef0123456789abcdef";
  std::string ticket = Member(Join(client(), "ava", 1, key), "ticket");
  EXPECT_EQ(ticket.size(), 32u);
  EXPECT_EQ(Member(Join(client(), "ava", 1, key), "ticket"), ticket);
  // The league is part of what makes a join a repeat: the same key in league 3 gives a new ticket
  // and withdraws the one in league 1.
  std::string other_league = Member(Join(client(), "ava", 3, key), "ticket");
  EXPECT_NE(other_league, ticket);
  EXPECT_EQ(Wait(client(), {"ava", ticket, 1})["matchStatus"], "replaced")
      << "joining elsewhere withdraws the older ticket";
  EXPECT_NE(Member(Join(client(), "ava", 1, key), "ticket"), ticket) << "a withdrawn ticket is not reused";
}

TEST_P(Matchmaking, players_of_different_leagues_or_one_player_twice_are_never_paired) {
  Seat ava = Queue(client(), "ava", 1);
  Seat ben = Queue(client(), "ben", 2);
  EXPECT_EQ(Wait(client(), ava)["matchStatus"], "waiting");
  EXPECT_EQ(Wait(client(), ben)["matchStatus"], "waiting");
  // A new key gives ava a second ticket in league 1. The two must not be paired with each other,
  // though the league is the same.
  Reply again = Join(client(), "ava", 1, "ffffffffffffffffffffffffffffffff");
  EXPECT_EQ(Wait(client(), {"ava", Member(again, "ticket"), 1})["matchStatus"], "waiting");
  EXPECT_TRUE(backend().launcher.Launches().empty());
}

TEST_P(Matchmaking, cancel_withdraws_only_the_holders_waiting_ticket) {
  Seat ava = Queue(client(), "ava", 1);
  auto cancel = [&](const std::string& player) {
    return Parse(client().PostForm("/mm/cancel", FormEncode({{"player_id", player},
                                                             {"ticket", ava.ticket},
                                                             {"league", "1"}})));
  };
  // Mallory sends the right ticket under the wrong name, and nothing is removed.
  EXPECT_EQ(cancel("mallory")["removed"], 0);
  EXPECT_EQ(cancel("ava")["removed"], 1);
  // A repeated cancel is harmless and reports 0, since the ticket no longer waits.
  EXPECT_EQ(cancel("ava")["removed"], 0);
  // Ben joins the same league after the cancel; a ticket still in the queue would be paired with
  // his.
  Queue(client(), "ben", 1);
  EXPECT_EQ(Wait(client(), ava)["matchStatus"], "cancelled");
  EXPECT_TRUE(backend().launcher.Launches().empty());
}

TEST_P(Matchmaking, a_ticket_not_polled_for_fifteen_seconds_leaves_the_queue) {
  Seat ava = Queue(client(), "ava", 4);
  backend().clock.Advance(14'000);
  // This poll counts as a sign of life. Without it the ticket would expire at 15 seconds after the
  // join; with it, the time starts again at 14.
  EXPECT_EQ(Wait(client(), ava)["matchStatus"], "waiting");
  // One millisecond past the limit since the last poll, so ben finds nobody to play, and ava's
  // next poll is told why.
  backend().clock.Advance(15'001);
  Seat ben = Queue(client(), "ben", 4);
  EXPECT_EQ(Wait(client(), ben)["matchStatus"], "waiting");
  EXPECT_EQ(Wait(client(), ava)["matchStatus"], "expired");
  EXPECT_TRUE(backend().launcher.Launches().empty());
}

// A poll within a second of the last refresh may only read; the next one refreshes, and the
// ticket leaves the queue fifteen seconds after that.
TEST_P(Matchmaking, polls_keep_a_ticket_refreshed_at_most_once_a_second) {
  Seat ava = Queue(client(), "ava", 4);
  // Times since the join: the poll at 500 ms may only read, and the one at 1,200 ms refreshes. The
  // poll at 16,100 ms is 14,900 ms after that refresh and still finds the ticket waiting; counted
  // from the join it would be too late. It refreshes again, and 15,001 ms later the ticket is
  // gone.
  backend().clock.Advance(500);
  EXPECT_EQ(Wait(client(), ava)["matchStatus"], "waiting");
  backend().clock.Advance(700);
  EXPECT_EQ(Wait(client(), ava)["matchStatus"], "waiting");
  backend().clock.Advance(14'900);
  EXPECT_EQ(Wait(client(), ava)["matchStatus"], "waiting");
  backend().clock.Advance(15'001);
  EXPECT_EQ(Wait(client(), ava)["matchStatus"], "expired");
}

TEST_P(Matchmaking, without_a_match_server_the_pair_goes_back_to_the_queue) {
  // The pair is claimed before its server is started, so a failed launch has to put both tickets
  // back.
  backend().launcher.fail = true;
  Seat ava = Queue(client(), "ava", 1);
  Seat ben = Queue(client(), "ben", 1);
  EXPECT_EQ(Wait(client(), ava)["matchStatus"], "waiting");
  backend().launcher.fail = false;
  // No one joins again: ben's poll pairs the same two tickets once a server can start.
  EXPECT_EQ(Wait(client(), ben)["matchStatus"], "matched");
  EXPECT_EQ(Wait(client(), ava)["matchStatus"], "matched");
}

// Pairings of one league run side by side: one passes over a ticket that another holds
// instead of waiting for it, and never claims it too.
TEST_P(Matchmaking, a_pairing_passes_over_a_ticket_another_pairing_holds) {
  if (GetParam() != Storage::Postgres) GTEST_SKIP() << "SQLite's writer pairs one at a time";
  // Two connections, because a row lock taken by one transaction holds up only the others.
  auto mine = OpenConnection(database_->url());
  auto other = OpenConnection(database_->url());
  ASSERT_TRUE(mine.ok() && other.ok());
  MatchStore store(*mine.value());
  const std::string ava(32, 'a'), ben(32, 'b'), cid(32, 'c');
  // Join times rise by one, 1000 for ava to 1002 for cid, so that "oldest" has one clear answer.
  std::int64_t at = 1000;
  for (const auto& [player, ticket] : {std::pair{"ava", ava}, {"ben", ben}, {"cid", cid}}) {
    ASSERT_TRUE(store.Join(player, "key", 1, ticket, at++, {}).ok());
  }
  Connection& holder = *other.value();
  ASSERT_TRUE(holder.Begin().ok());
  // Locks ava's row, the oldest, until the rollback below; this stands in for a pairing under way
  // elsewhere.
  ASSERT_TRUE(holder.Execute("SELECT ticket FROM tickets WHERE ticket = ? FOR UPDATE", {ava}).ok());

  // Runs on another thread, so that a pairing stuck on the lock shows up as a timeout instead of
  // hanging the test.
  auto pairing = std::async(std::launch::async, [&] { return store.TryPair(cid, 1, "s", at, {}); });
  const bool waited = pairing.wait_for(std::chrono::seconds(30)) != std::future_status::ready;
  // The lock goes before the result is asserted. Leaving the test earlier would destroy the
  // future, which waits for its task, while the task might still wait for the lock.
  ASSERT_TRUE(holder.Rollback().ok());
  ASSERT_FALSE(waited) << "the pairing waited for the held ticket";
  auto claim = pairing.get();
  ASSERT_TRUE(claim.ok() && claim.value());
  auto states = mine.value()->Query("SELECT ticket, state FROM tickets ORDER BY ticket", {});
  ASSERT_TRUE(states.ok());
  std::vector<std::string> seen;
  // Column 1 is the state. The tickets are all a's, b's and c's, so sorting by ticket gives ava,
  // ben, cid.
  for (const SqlRow& row : states.value()) seen.push_back(row.Text(1));
  EXPECT_EQ(seen, (std::vector<std::string>{"waiting", "pairing", "pairing"}))
      << "ben, the oldest ticket nobody held, is paired with cid";
}

// The wait's one read gives what the ticket read and the pair check gave apart.
TEST_P(Matchmaking, the_waits_read_tells_the_pair_chance_of_the_ticket_it_reads) {
  auto connection = OpenConnection(database_->url());
  ASSERT_TRUE(connection.ok());
  MatchStore store(*connection.value());
  const std::string ava(32, 'a'), ben(32, 'b'), cid(32, 'c');
  const QueuePolicy policy;
  ASSERT_TRUE(store.Join("ava", "key", 1, ava, 1000, policy).ok());
  ASSERT_TRUE(store.Join("ben", "key", 2, ben, 1000, policy).ok());
  using Chance = MatchStore::PairChance;
  struct Case {
    const char* what;
    std::string ticket;
    const char* player;
    int league;
    std::int64_t now;
    bool known;
    Chance chance;
  };
  // At time 1500 each ticket is the only one in its league. The third row asks one millisecond
  // after the policy's expiry, and the last gives a ticket with another player's name, which must
  // look the same as an unknown one.
  const std::vector<Case> alone = {
      {"alone in its league", ava, "ava", 1, 1500, true, Chance::NobodyToPair},
      {"asked for another league", ava, "ava", 3, 1500, true, Chance::NotWaiting},
      {"not polled in time", ava, "ava", 1, 1000 + policy.expiry_ms + 1, true, Chance::NotWaiting},
      {"another player's ticket", ava, "ben", 1, 1500, false, Chance::NotWaiting},
  };
  for (const Case& c : alone) {
    auto polled = store.ReadForWait(c.ticket, c.player, c.league, c.now, policy);
    ASSERT_TRUE(polled.ok()) << c.what;
    EXPECT_EQ(polled.value().known, c.known) << c.what;
    EXPECT_EQ(polled.value().chance, c.chance) << c.what;
  }
  // A second waiting ticket in league 1 is the one thing that changes ava's chance from
  // NobodyToPair to Possible.
  ASSERT_TRUE(store.Join("cid", "key", 1, cid, 1200, policy).ok());
  auto polled = store.ReadForWait(ava, "ava", 1, 1500, policy);
  ASSERT_TRUE(polled.ok());
  EXPECT_EQ(polled.value().chance, Chance::Possible) << "cid waits in the same league";
  EXPECT_EQ(polled.value().state.state, "waiting");
  QueuePolicy with_bots = policy;
  // Ben joined at 1000 and asks at 1500; 500 ms of waiting is more than the 400 after which a bot
  // may step in.
  with_bots.bot_fallback_ms = 400;
  polled = store.ReadForWait(ben, "ben", 2, 1500, with_bots);
  ASSERT_TRUE(polled.ok());
  EXPECT_EQ(polled.value().chance, Chance::Possible) << "alone, but its bot is due";
}

// A match's launch (FinishPairing) and its abandon (AbandonPairing) move both tickets, also one
// that another transaction was changing at that moment (a join or a poll refreshing it).
TEST_P(Matchmaking, a_launch_or_abandon_moves_a_ticket_that_was_being_changed_meanwhile) {
  if (GetParam() != Storage::Postgres) GTEST_SKIP() << "SQLite's writer runs one at a time";
  // Runs the same meeting twice, once ending in a launch and once in an abandon, since the two
  // move the tickets by different calls.
  for (const bool launched : {true, false}) {
    auto mine = OpenConnection(database_->url());
    auto other = OpenConnection(database_->url());
    ASSERT_TRUE(mine.ok() && other.ok());
    MatchStore store(*mine.value());
    // Both rounds use one database, so the tickets of the first have to go before the second.
    ASSERT_TRUE(mine.value()->Execute("DELETE FROM tickets", {}).ok());
    // The plan a busy queue gets: the match's tickets looked up one by one by their key. A
    // table this small would be scanned instead.
    for (const char* plan : {"SET enable_seqscan = off", "SET enable_bitmapscan = off",
                             "SET enable_hashjoin = off", "SET enable_mergejoin = off"}) {
      ASSERT_TRUE(mine.value()->Execute(plan, {}).ok());
    }
    const std::string ava(32, 'a'), ben(32, 'b');
    ASSERT_TRUE(store.Join("ava", "key", 1, ava, 1000, {}).ok());
    ASSERT_TRUE(store.Join("ben", "key", 1, ben, 1001, {}).ok());
    auto claim = store.TryPair(ben, 1, "s", 1002, {});
    ASSERT_TRUE(claim.ok() && claim.value());
    const std::int64_t match = claim.value()->match_id;

    Connection& holder = *other.value();
    ASSERT_TRUE(holder.Begin().ok());
    // The change stays uncommitted, so its lock on ben's row holds up another transaction that
    // wants to write that row.
    ASSERT_TRUE(holder.Execute("UPDATE tickets SET last_seen = 1003 WHERE ticket = ?", {ben}).ok());
    auto moving = std::async(std::launch::async, [&] {
      return launched ? store.FinishPairing(match, "127.0.0.1", 7000)
                      : store.AbandonPairing(match, 1004);
    });
    // A third connection is needed to look on: the first is busy with the move, and the second
    // keeps its transaction open.
    auto observer = OpenConnection(database_->url());
    ASSERT_TRUE(observer.ok());
    bool waits = false;
    // Asks until PostgreSQL lists a lock not yet granted, which shows that the move has run into
    // the held row. The limit on attempts lets the test go on and report it when that never
    // happens.
    for (int attempt = 0; attempt < 3000 && !waits; ++attempt) {
      auto waiting = observer.value()->Query("SELECT COUNT(*) FROM pg_locks WHERE NOT granted", {});
      ASSERT_TRUE(waiting.ok());
      waits = waiting.value().front().Int(0) > 0;
    }
    // Committing, not rolling back, is the point: the move must still find the row after it was
    // changed under it.
    ASSERT_TRUE(holder.Commit().ok());
    ASSERT_TRUE(moving.get().ok());
    EXPECT_TRUE(waits) << "the move did not meet the changed ticket";
    auto states = observer.value()->Query("SELECT state FROM tickets ORDER BY ticket", {});
    ASSERT_TRUE(states.ok());
    const std::string expected = launched ? "matched" : "waiting";
    ASSERT_EQ(states.value().size(), 2u);
    for (const SqlRow& row : states.value()) EXPECT_EQ(row.Text(0), expected) << launched;
  }
}

TEST_P(Matchmaking, refuses_bad_forms_and_unknown_tickets) {
  // One bad field at a time: a league out of range, an empty player, and a key that decodes to one
  // with a space in it.
  EXPECT_EQ(client().PostForm("/mm/join", "player_id=ava&idempotency_key=k&league=5").status, 400);
  EXPECT_EQ(client().PostForm("/mm/join", "player_id=&idempotency_key=k&league=1").status, 400);
  EXPECT_EQ(client().PostForm("/mm/join", "player_id=ava&idempotency_key=a%20b&league=1").status, 400);
  EXPECT_EQ(client().PostForm("/mm/wait", "player_id=ava&ticket=abc&league=1").status, 404);
  Seat ava = Queue(client(), "ava", 1);
  // The ticket is real but belongs to ava, so eve is told no more than that it is unknown.
  EXPECT_EQ(Wait(client(), {"eve", ava.ticket, 1})["matchStatus"], "unknown");
}

ZELVARO_BOTH_STORAGES(Matchmaking);

// Starts each test with ava and ben already matched in league 1 and their server launched; the
// helpers send the requests that follow a match.
class MatchEntry : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // A skip in the base SetUp ends that function alone, so without this check the queueing below
    // would still run with no back end set up.
    if (IsSkipped()) return;
    ava_ = Queue(client(), "ava", 1);
    ben_ = Queue(client(), "ben", 1);
    // Ava's poll makes the match, so its answer is the one that must hold the match id.
    match_id_ = Wait(client(), ava_)["matchId"].get<std::int64_t>();
    Wait(client(), ben_);
  }
  // Sends the id as a string; the port lookup test also sends it as a bare number, and both forms
  // must work.
  Json Port(std::int64_t match_id) {
    return Parse(client().PostJson("/get_port", "{\"match_id\": \"" + std::to_string(match_id) + "\"}"));
  }
  Json Ready(const Seat& seat) {
    return Parse(client().PostForm("/mm/scene_ready.php",
                                   FormEncode({{"player_id", seat.player},
                                               {"ticket", seat.ticket},
                                               {"match_id", std::to_string(match_id_)},
                                               {"league", "1"}})));
  }
  Json Api(const Json& body) { return Parse(client().PostJson("/api_matching/api.php", DumpJson(body))); }

  Seat ava_, ben_;
  std::int64_t match_id_ = 0;
};

TEST_P(MatchEntry, the_port_lookup_follows_the_match_server) {
  EXPECT_EQ(Port(match_id_)["port"], RecordingLauncher::PortOf(match_id_));
  EXPECT_EQ(Parse(client().PostJson("/get_port", "{\"match_id\": " + std::to_string(match_id_) + "}"))["port"],
            RecordingLauncher::PortOf(match_id_));
  // An id that was not given out is told apart from a match whose server has gone, which answers
  // port 0 with a reason.
  EXPECT_EQ(Port(match_id_ + 100)["error"], "not_found");
  EXPECT_EQ(client().PostJson("/get_port", R"({"match_id": "x1"})").status, 400);
  backend().launcher.End(match_id_, "died");
  Json gone = Port(match_id_);
  EXPECT_EQ(gone["port"], 0);
  EXPECT_EQ(gone["error"], "server_died");
}

TEST_P(MatchEntry, mode_one_readiness_is_reported_only_after_both_players_called) {
  EXPECT_EQ(Ready(ava_)["bothReady"], false);
  // Calling twice marks the same side again and does not count for ben.
  EXPECT_EQ(Ready(ava_)["bothReady"], false);
  EXPECT_EQ(Ready(ben_)["bothReady"], true);
  // Ava asks a third time because she was told false before; that is how the first player learns
  // that the second has come.
  EXPECT_EQ(Ready(ava_)["bothReady"], true);
  // Eve has a live ticket of her own, but it belongs to no side of this match.
  Seat stranger = Queue(client(), "eve", 1);
  EXPECT_EQ(Ready(stranger)["message"], "the ticket holds no side of that match");
  // A side already marked is answered by reading; the ticket must still be that player's.
  Seat borrowed = ava_;
  borrowed.player = "ben";
  EXPECT_EQ(Ready(borrowed)["message"], "the ticket holds no side of that match");
}

TEST_P(MatchEntry, mode_two_arrival_and_polls_see_both_players_only_after_both_arrived) {
  // The spaces round the name are ignored: together with ben's arrival below, this one has to
  // count as ava's.
  Json arrived = Api({{"action", "scene_arrived"}, {"username", " ava "}, {"matchId", match_id_}});
  EXPECT_EQ(arrived, Json({{"ok", true}, {"bothArrived", false}, {"error", ""}}));
  EXPECT_EQ(Api({{"action", "poll_scene"}, {"matchId", match_id_}})["bothArrived"], false);
  EXPECT_EQ(Api({{"action", "scene_arrived"}, {"username", "eve"}, {"matchId", match_id_}})["ok"], false);
  EXPECT_EQ(Api({{"action", "scene_arrived"}, {"username", "ben"}, {"matchId", match_id_}})["bothArrived"], true);
  Json poll = Api({{"action", "poll_scene"}, {"matchId", match_id_}});
  EXPECT_EQ(poll["bothArrived"], true);
  EXPECT_EQ(poll["status"], "ready");
  EXPECT_EQ(Api({{"action", "dance"}})["error"], "unknown_action");
}

// An instance that stopped between pairing two players and starting their server leaves the
// match "launching"; one that stopped while its server ran never sees that server's end.
TEST_P(MatchEntry, the_sweep_ends_matches_that_a_stopped_instance_left_behind) {
  // Pairs through the store and not through the back end, so no server is launched and the match
  // stays as a stopped instance would leave it.
  auto connection = OpenConnection(database_->url());
  ASSERT_TRUE(connection.ok());
  MatchStore store(*connection.value());
  const std::int64_t paired_at = backend().clock.NowMilliseconds();
  const Seat cid{"cid", std::string(32, 'c'), 2}, dan{"dan", std::string(32, 'd'), 2};
  for (const Seat& seat : {cid, dan}) {
    ASSERT_TRUE(store.Join(seat.player, seat.player + "-key", 2, seat.ticket, paired_at, {}).ok());
  }
  auto claim = store.TryPair(dan.ticket, 2, "secret", paired_at, {});
  ASSERT_TRUE(claim.ok() && claim.value());
  const std::int64_t stuck = claim.value()->match_id;

  // After 59 seconds the sweep must leave the launch alone; two more make 61 and it is given up,
  // so the limit lies between the two.
  backend().clock.Advance(59'000);
  backend().server().SweepStaleMatches();
  EXPECT_EQ(Port(stuck)["error"], "starting") << "a launch may take a while";
  backend().clock.Advance(2'000);
  backend().server().SweepStaleMatches();
  EXPECT_EQ(Port(stuck)["error"], "server_failed");
  // The tickets were last seen 61 seconds ago, far past the fifteen they may go without a poll, so
  // the sweep has to refresh them as well as put them back.
  Json again = Wait(client(), cid);
  EXPECT_EQ(again["matchStatus"], "matched") << "both players are back in the queue";
  EXPECT_EQ(Wait(client(), dan)["matchId"], again["matchId"]);
  EXPECT_NE(again["matchId"], stuck);

  // The fixture's match is as old as the stuck one, but its server runs, and so the short limit
  // for launches does not touch it.
  EXPECT_EQ(Port(match_id_)["port"], RecordingLauncher::PortOf(match_id_));
  // Adds 29 minutes. The fixture's match is then 30 minutes and one second old and is given up,
  // while the one made after the first sweeps is 29 minutes old and stays.
  backend().clock.Advance(30 * 60'000 - 60'000);
  backend().server().SweepStaleMatches();
  EXPECT_EQ(Port(match_id_)["error"], "server_lost");
  EXPECT_EQ(Port(again["matchId"].get<std::int64_t>())["port"],
            RecordingLauncher::PortOf(again["matchId"].get<std::int64_t>()))
      << "a younger match runs on";
}

ZELVARO_BOTH_STORAGES(MatchEntry);

}  // namespace
}  // namespace zelvaro::backend::testing

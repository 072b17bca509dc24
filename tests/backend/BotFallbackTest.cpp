// A lone player matched against the match server's bot, on the back-end's manual clock.
#include "common/base/UrlEncoding.h"
#include "common/wire/JoinToken.h"
#include "tests/backend/Endpoints.h"
#include "tests/backend/TestBackend.h"

#include <gtest/gtest.h>

#include <thread>

namespace zelvaro::backend::testing {
namespace {

// Checks when a lone ticket becomes a bot match, using a back-end inside the test process with a
// manual clock and a launcher that lists the matches it was asked to start. The BotFallback
// fixture replaces the base class's back-end with one that has the fallback set. Tests queue a
// player, advance the clock and poll; it is the poll that is expected to make the bot match, so
// time alone changes nothing. Launches() then shows whether a server was requested and which side,
// if any, is the bot's.
constexpr int kFallbackSeconds = 3;

struct Seat {
  std::string player;
  std::string ticket;
  int league = 1;
};

// The key depends on the player alone. A second join in the same league is thus a retry and gets
// the same ticket back, while a join in another league replaces the earlier ticket.
Reply Join(TestClient& client, const std::string& player, int league) {
  return client.PostForm("/mm/join", FormEncode({{"player_id", player},
                                                 {"idempotency_key", player + "-search-key"},
                                                 {"league", std::to_string(league)}}));
}

Seat Queue(TestClient& client, const std::string& player, int league) {
  Reply joined = Join(client, player, league);
  EXPECT_EQ(joined.status, 200) << joined.body;
  return Seat{player, Member(joined, "ticket"), league};
}

// Polls once and does not retry, so that a test sees the answer for the exact time it has set on
// the clock.
Json Wait(TestClient& client, const Seat& seat) {
  return Parse(client.PostForm("/mm/wait", FormEncode({{"player_id", seat.player},
                                                       {"ticket", seat.ticket},
                                                       {"league", std::to_string(seat.league)}})));
}

void UseFallback(BackendSettings& settings, int seconds) {
  settings.bot_fallback_seconds = seconds;
}

class BotFallback : public BackendTest {
 protected:
  // A skip in the base class only leaves the base SetUp, so it is checked again here. The old
  // back-end is destroyed before the new one is built; a plain assignment would have both running
  // on the same database for a moment.
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    backend_.reset();
    backend_ = MakeInstance();
  }
  // Instances made here share the test's database, and with it the queue, but each has its own
  // clock and launcher. A value of 0 turns the fallback off.
  std::unique_ptr<TestBackend> MakeInstance(int seconds = kFallbackSeconds) {
    return std::make_unique<TestBackend>(
        database_->url(), [seconds](BackendSettings& settings) { UseFallback(settings, seconds); });
  }
  void Advance(std::int64_t milliseconds) { backend().clock.Advance(milliseconds); }
  // Returns a list of its own that does not grow with later launches, so a test has to call again
  // after each step.
  std::vector<MatchToLaunch> Launches() { return backend().launcher.Launches(); }
};

TEST_P(BotFallback, a_lone_ticket_is_matched_against_the_bot_once_it_has_waited_the_fallback) {
  Seat ava = Queue(client(), "ava", 3);
  // 3 * 1000 - 1 = 2999 ms is one short of the fallback. The Advance(1) below makes it 3000, which
  // shows that the limit itself already counts as waited.
  Advance(kFallbackSeconds * 1000 - 1);
  EXPECT_EQ(Wait(client(), ava)["matchStatus"], "waiting");
  EXPECT_TRUE(Launches().empty());
  Advance(1);
  Json matched = Wait(client(), ava);
  ASSERT_EQ(matched["matchStatus"], "matched") << matched.dump();
  EXPECT_EQ(matched["playerRole"], "player1");
  auto launches = Launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].bot_side, "player2");
  EXPECT_EQ(launches[0].match_id, matched["matchId"].get<std::int64_t>());
  // Checked with the secret given to the launcher, so the token fits the server started for this
  // very match. The time is the back-end's manual clock, turned from milliseconds into seconds.
  auto claims = VerifyJoinToken(matched["joinToken"].get<std::string>(), launches[0].secret,
                                std::to_string(launches[0].match_id),
                                backend().clock.NowMilliseconds() / 1000);
  ASSERT_TRUE(claims.ok()) << claims.error().message;
  EXPECT_EQ(claims.value().username, "ava");
  EXPECT_EQ(claims.value().side, "player1");

  // A retried join or wait (a lost answer) gets the same ticket and match, and no new server.
  EXPECT_EQ(Member(Join(client(), "ava", 3), "ticket"), ava.ticket);
  // Another full fallback passes, so a matched ticket still treated as waiting would show up as a
  // second launch.
  Advance(kFallbackSeconds * 1000);
  Json again = Wait(client(), ava);
  EXPECT_EQ(again["matchStatus"], "matched");
  EXPECT_EQ(again["matchId"], matched["matchId"]);
  EXPECT_EQ(again["playerRole"], "player1");
  EXPECT_EQ(Launches().size(), 1u);
  Json port =
      Parse(client().PostJson("/get_port", "{\"match_id\": " + matched["matchId"].dump() + "}"));
  EXPECT_EQ(port["port"], RecordingLauncher::PortOf(launches[0].match_id));
}

TEST_P(BotFallback, with_the_fallback_off_a_lone_ticket_waits_for_a_person) {
  backend_.reset();
  backend_ = MakeInstance(0);
  Seat ava = Queue(client(), "ava", 2);
  // 120 polls 5 s apart cover 600 s, 200 times the fallback used by the other tests.
  for (int poll = 0; poll < 120; ++poll) {
    Advance(5'000);
    ASSERT_EQ(Wait(client(), ava)["matchStatus"], "waiting") << "after " << (poll + 1) * 5 << " s";
  }
  EXPECT_TRUE(Launches().empty());
  Seat ben = Queue(client(), "ben", 2);
  EXPECT_EQ(Wait(client(), ben)["matchStatus"], "matched");
  ASSERT_EQ(Launches().size(), 1u);
  // An empty bot_side means that both sides are people.
  EXPECT_EQ(Launches()[0].bot_side, "");
}

TEST_P(BotFallback, players_within_the_window_are_paired_with_each_other_not_with_bots) {
  struct Case {
    std::int64_t ben_joins_after_ms;  // ava polls at ben's join only when it is before the fallback
    const char* why;
  };
  const Case cases[] = {
      {2'000, "ben arrives within ava's window"},
      {3'500, "ava has waited past the fallback but not polled since: a person still comes first"},
  };
  // Each case gets a league of its own, so its players cannot be paired with tickets from the case
  // before.
  int league = 1;
  for (const Case& c : cases) {
    // Launches of earlier cases stay in the list, so each case compares against the count at its
    // start.
    const std::size_t launched = Launches().size();
    Seat ava = Queue(client(), "ava", league);
    Advance(c.ben_joins_after_ms);
    Seat ben = Queue(client(), "ben", league);
    // Ben polls first though ava joined first, and ava must still be player1: the roles follow the
    // order of joining, not of polling.
    Json ben_wait = Wait(client(), ben);
    Json ava_wait = Wait(client(), ava);
    ASSERT_EQ(ava_wait["matchStatus"], "matched") << c.why;
    EXPECT_EQ(ben_wait["matchId"], ava_wait["matchId"]) << c.why;
    EXPECT_EQ(ava_wait["playerRole"], "player1") << c.why;
    EXPECT_EQ(ben_wait["playerRole"], "player2") << c.why;
    ASSERT_EQ(Launches().size(), launched + 1) << c.why;
    EXPECT_EQ(Launches().back().bot_side, "") << c.why;
    ++league;
  }
}

TEST_P(BotFallback, a_player_matched_with_the_bot_is_not_paired_again_and_the_next_one_waits) {
  Seat ava = Queue(client(), "ava", 4);
  Advance(kFallbackSeconds * 1000);
  ASSERT_EQ(Wait(client(), ava)["matchStatus"], "matched");
  Seat ben = Queue(client(), "ben", 4);
  // The clock has moved 3 s since the test began, but none of it since ben joined, so his own wait
  // is still 0.
  EXPECT_EQ(Wait(client(), ben)["matchStatus"], "waiting");
  Advance(kFallbackSeconds * 1000);
  Json ben_wait = Wait(client(), ben);
  EXPECT_EQ(ben_wait["matchStatus"], "matched");
  EXPECT_NE(ben_wait["matchId"], Wait(client(), ava)["matchId"]) << "a bot match of its own";
  ASSERT_EQ(Launches().size(), 2u);
  EXPECT_EQ(Launches()[1].bot_side, "player2");
}

TEST_P(BotFallback, the_wait_counts_from_the_join_in_the_league) {
  Seat first = Queue(client(), "ava", 1);
  Advance(2'000);
  Seat second = Queue(client(), "ava", 2);
  EXPECT_EQ(Wait(client(), first)["matchStatus"], "replaced");
  Advance(2'000);
  EXPECT_EQ(Wait(client(), second)["matchStatus"], "waiting") << "2 s in league 2, 4 s in all";
  // 2 s + 1 s = 3 s in league 2. The new ticket reaches the fallback by its own time, with nothing
  // carried over from league 1.
  Advance(1'000);
  EXPECT_EQ(Wait(client(), second)["matchStatus"], "matched");
}

TEST_P(BotFallback, the_back_end_answers_readiness_for_the_bots_side_in_both_modes) {
  Seat ava = Queue(client(), "ava", 2);
  Advance(kFallbackSeconds * 1000);
  Json matched = Wait(client(), ava);
  ASSERT_EQ(matched["matchStatus"], "matched");
  const std::int64_t match_id = matched["matchId"].get<std::int64_t>();
  // The first of the two modes identifies the caller by ticket and match id; the api calls below
  // go by username or by match id alone.
  auto ready = [&](const std::string& player, const std::string& ticket) {
    return Parse(
        client().PostForm("/mm/scene_ready.php", FormEncode({{"player_id", player},
                                                             {"ticket", ticket},
                                                             {"match_id", std::to_string(match_id)},
                                                             {"league", "2"}})));
  };
  auto api = [&](const Json& body) {
    return Parse(client().PostJson("/api_matching/api.php", DumpJson(body)));
  };
  // Has to come before ava's first readiness call, since only then can it show that the bot's side
  // alone does not make both arrived.
  EXPECT_EQ(api({{"action", "poll_scene"}, {"matchId", match_id}})["bothArrived"], false)
      << "the bot is there, the player not yet";
  EXPECT_EQ(ready("ava", ava.ticket)["bothReady"], true) << "at the player's first call";
  EXPECT_EQ(
      api({{"action", "scene_arrived"}, {"username", "ava"}, {"matchId", match_id}})["bothArrived"],
      true);
  Json poll = api({{"action", "poll_scene"}, {"matchId", match_id}});
  EXPECT_EQ(poll["bothArrived"], true);
  EXPECT_EQ(poll["status"], "ready");
  EXPECT_EQ(ready("eve", std::string(32, 'e'))["message"], "the ticket holds no side of that match")
      << "nobody calls for the bot's side";
  EXPECT_EQ(api({{"action", "scene_arrived"}, {"username", "eve"}, {"matchId", match_id}})["ok"],
            false);
}

TEST_P(BotFallback, a_failed_bot_launch_puts_the_player_back_and_a_later_wait_tries_again) {
  Seat ava = Queue(client(), "ava", 1);
  Advance(kFallbackSeconds * 1000);
  // The failed launch must not use up the ticket or restart its wait: the same seat is matched
  // only 500 ms later, not after another 3 s.
  backend().launcher.fail = true;
  EXPECT_EQ(Wait(client(), ava)["matchStatus"], "waiting");
  backend().launcher.fail = false;
  Advance(500);
  Json matched = Wait(client(), ava);
  ASSERT_EQ(matched["matchStatus"], "matched");
  EXPECT_EQ(Launches().size(), 1u);
  // The failed attempt had already taken a match id, the one just before the successful match. If
  // that one is 2, this asks for 1 and expects its failure to be on record.
  Json failed = Parse(client().PostJson(
      "/get_port",
      "{\"match_id\": " + std::to_string(matched["matchId"].get<std::int64_t>() - 1) + "}"));
  EXPECT_EQ(failed["error"], "server_failed");
}

// Polls through two instances at once: the pairing is one transaction, so one match is made.
TEST_P(BotFallback, instances_sharing_the_database_make_one_bot_match_for_one_ticket) {
  std::unique_ptr<TestBackend> other = MakeInstance();
  Seat ava = Queue(client(), "ava", 3);
  Advance(kFallbackSeconds * 1000);
  // Each instance judges the wait by its own clock, so the second is moved forward by the
  // difference. Otherwise its polls could still find ava short of the fallback.
  other->clock.Advance(backend().clock.NowMilliseconds() - other->clock.NowMilliseconds());
  std::vector<Json> answers(8);
  std::vector<std::thread> pollers;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    // The index is captured by value because the loop goes on changing it. Each thread writes only
    // its own element and the vector is not resized, so no lock is needed.
    pollers.emplace_back([&, i] {
      TestClient client(i % 2 ? other->port() : backend().port());
      answers[i] = Wait(client, ava);
    });
  }
  for (std::thread& poller : pollers) poller.join();
  // Either instance may win the pairing and records the launch in its own launcher, so only the
  // sum can be checked.
  EXPECT_EQ(Launches().size() + other->launcher.Launches().size(), 1u);
  Json matched = Wait(client(), ava);
  ASSERT_EQ(matched["matchStatus"], "matched");
  for (const Json& answer : answers) {
    // A poll answered before the pairing was committed may still say waiting, so only the matched
    // answers have to agree on the match.
    if (answer["matchStatus"] == "matched") {
      EXPECT_EQ(answer["matchId"], matched["matchId"]);
    }
  }
}

ZELVARO_BOTH_STORAGES(BotFallback);

}  // namespace
}  // namespace zelvaro::backend::testing

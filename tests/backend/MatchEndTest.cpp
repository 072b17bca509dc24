/*
 * Checks how a match server's signed score report ends a match. The fixture pairs two players over
 * HTTP, takes the secret handed to the launcher, signs reports with it and reads the match back
 * from the database. The tests then cover the accepted report, the process ending afterwards, and
 * reports that must leave the stored match alone.
 */
#include "backend/store/ConnectionPool.h"
#include "backend/store/MatchStore.h"
#include "common/base/JsonRecord.h"
#include "common/base/UrlEncoding.h"
#include "common/wire/MatchEndReport.h"
#include "tests/backend/Endpoints.h"
#include "tests/backend/TestBackend.h"

#include <gtest/gtest.h>

namespace zelvaro::backend::testing {
namespace {

class MatchEnd : public BackendTest {
 protected:
  // Pairs two players; the match id and the secret its server was given.
  std::pair<std::string, std::string> StartMatch() {
    std::map<std::string, std::string> tickets;
    for (const std::string player : {"ava", "ben"}) {
      tickets[player] = Member(client().PostForm("/mm/join", FormEncode({{"player_id", player},
                                                                          {"idempotency_key", "k"},
                                                                          {"league", "1"}})),
                               "ticket");
    }
    // One poll is enough: with both players queued, ava's wait pairs them and starts the server,
    // so its answer already holds the match id.
    Json wait = Parse(client().PostForm(
        "/mm/wait", FormEncode({{"player_id", "ava"}, {"ticket", tickets["ava"]}, {"league", "1"}})));
    // Takes the first launch on record, so this serves the first match of a back end; a second
    // call would return the old secret.
    return {std::to_string(wait["matchId"].get<long long>()), backend().launcher.Launches().at(0).secret};
  }
  Reply Report(const std::string& match_id, int score1, int score2, const std::string& secret) {
    // The report carries its time in seconds, taken from the back end's test clock in
    // milliseconds, so both sides agree on what time it is.
    wire::MatchEndReport report{match_id, score1, score2, "finished",
                                backend().clock.NowMilliseconds() / 1000, ""};
    return client().PostJson(wire::kMatchEndPath, ToJsonText(wire::SignMatchEndReport(report, secret)));
  }
  // Reads through a connection of its own, so the tests see what was stored and not just what the
  // back end answered. The match must exist.
  MatchRecord Stored(const std::string& match_id) {
    auto pool = ConnectionPool::Open(database_->url(), 1);
    auto lease = pool.value()->Acquire();
    return MatchStore(*lease).FindMatch(std::stoll(match_id)).value().value();
  }
};

TEST_P(MatchEnd, a_signed_report_ends_the_match_at_once_with_its_score) {
  auto [match_id, secret] = StartMatch();
  Reply reply = Report(match_id, 3, 1, secret);
  EXPECT_EQ(reply.status, 200) << reply.body;
  MatchRecord match = Stored(match_id);
  EXPECT_EQ(match.state, "finished");
  EXPECT_EQ(match.score1, 3);
  EXPECT_EQ(match.score2, 1);
  EXPECT_EQ(match.end_reason, "finished");
  Reply port = client().PostJson("/get_port", "{\"match_id\": \"" + match_id + "\"}");
  EXPECT_EQ(port.status, 410);
  // The process usually exits after its report; that later event must not replace the state or
  // score already recorded.
  backend().launcher.End(std::stoll(match_id), "exited");
  EXPECT_EQ(Stored(match_id).state, "finished") << "the process's end keeps the reported one";
}

TEST_P(MatchEnd, forged_replayed_and_unknown_reports_are_refused_and_change_nothing) {
  auto [match_id, secret] = StartMatch();
  EXPECT_EQ(Report(match_id, 9, 0, "guessed secret").status, 403);
  EXPECT_EQ(Stored(match_id).state, "running");
  // The secret is a real one, so it is the unknown match id that is refused here.
  EXPECT_EQ(Report("999", 1, 0, secret).status, 404);
  ASSERT_EQ(Report(match_id, 2, 2, secret).status, 200);
  EXPECT_EQ(Report(match_id, 5, 0, secret).status, 409) << "a second report, even signed";
  // The score is still 2 from the accepted report, not 5 from the second.
  EXPECT_EQ(Stored(match_id).score1, 2);
  // A body without the report's other members is malformed and gets 400, not the 403 of a bad
  // signature.
  EXPECT_EQ(client().PostJson(wire::kMatchEndPath, "{\"match_id\": 5}").status, 400);
}

ZELVARO_BOTH_STORAGES(MatchEnd);

}  // namespace
}  // namespace zelvaro::backend::testing

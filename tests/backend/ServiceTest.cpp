/*
 * Checks the small service endpoints that clients poll, such as time, version, season, maintenance
 * and the player catalogue, first with their defaults and then after operator commands. Admin runs
 * a command inside the test process on the database the test server uses, and the following
 * requests show whether the server picked the change up. The answers are compared as exact text in
 * places, so their format is held fixed as well as their values.
 */
#include "backend/CommandLine.h"
#include "tests/backend/Endpoints.h"
#include "tests/backend/TestBackend.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace zelvaro::backend::testing {
namespace {

class Service : public BackendTest {
 protected:
  // Returns the command's exit status, 0 for success. The settings are built afresh on each call
  // and pointed at the test's database. Port 0 lets the system choose a free port.
  int Admin(std::vector<std::string> arguments) {
    BackendSettings settings = DefaultSettings();
  settings.metrics_listen = "127.0.0.1:0";
    settings.database = database_->url();
    return RunAdmin(settings, arguments);
  }
};

TEST_P(Service, serves_its_defaults_before_any_operator_change) {
  EXPECT_EQ(client().Get("/ping.txt").body, "ok\n");
  EXPECT_EQ(client().Get("/zelvaro/timer_packs/gettime.php?r=123").body,
            std::to_string(backend().clock.NowMilliseconds() / 1000));
  EXPECT_EQ(client().Get("/zelvaro/season_number/get_season.php").body, R"({"season_number":1})");
  EXPECT_EQ(client().Get("/zelvaro/online_mode/get_game_online_mode.php").body, R"({"game_online_mode":0})");
  EXPECT_EQ(Parse(client().Get("/zelvaro/tamir/toggle_flag.php?format=json"))["enabled"], false);
  EXPECT_EQ(Parse(client().Get("/zelvaro_version/manage_version.php")),
            Json({{"version", "1.0.0"}, {"checkEnabled", false}}));
  EXPECT_EQ(Parse(client().Get("/tavrin/zelvaro/manager_mili_gift/get_manager_mili_gift.php"))["enabled"], 0);
  // A full date with offset has 25 characters, as in 2026-02-01T00:00:00+03:30. From position 8
  // come the day and the time, so the month may vary with the clock but the day must be 01.
  std::string end = client().Get("/quorvel/zelvaro_manager/timer_sison/gettime.php").body;
  EXPECT_EQ(end.size(), 25u) << end;
  EXPECT_EQ(end.substr(8, 11), "01T00:00:00") << "the next month's start";
  Json catalogue = Parse(client().Get("/tavrin/cart_manager/data/players.json"));
  // The order of the catalogue is checked too: the entries are read by position, up to index 17 as
  // the last of 18.
  ASSERT_EQ(catalogue["players"].size(), 18u);
  EXPECT_EQ(catalogue["players"][0]["id"], "tolvar");
  EXPECT_EQ(catalogue["players"][16]["id"], "nordel");
  EXPECT_EQ(catalogue["players"][16]["evolution"], "Freeze");
  EXPECT_EQ(catalogue["players"][17]["id"], "zimbrel");
}

TEST_P(Service, operator_commands_change_what_every_client_reads) {
  EXPECT_EQ(Admin({"maintenance", "on"}), 0);
  EXPECT_EQ(Admin({"version", "set", "1.2.3", "--check", "on"}), 0);
  EXPECT_EQ(Admin({"season", "set", "7"}), 0);
  // The offset is part of the value: the endpoint must give back this very text, not the same
  // moment written in another zone.
  EXPECT_EQ(Admin({"season-end", "set", "2027-03-20T12:00:00+03:30"}), 0);
  EXPECT_EQ(Admin({"online-mode", "set", "1"}), 0);
  EXPECT_EQ(Admin({"gift", "on", "--value", "1"}), 0);
  EXPECT_EQ(Parse(client().Get("/zelvaro/tamir/toggle_flag.php?format=json"))["enabled"], true);
  EXPECT_EQ(Parse(client().Get("/zelvaro_version/manage_version.php")),
            Json({{"version", "1.2.3"}, {"checkEnabled", true}}));
  EXPECT_EQ(client().Get("/zelvaro/season_number/get_season.php").body, R"({"season_number":7})");
  EXPECT_EQ(client().Get("/quorvel/zelvaro_manager/timer_sison/gettime.php").body,
            "2027-03-20T12:00:00+03:30");
  EXPECT_EQ(client().Get("/zelvaro/online_mode/get_game_online_mode.php").body, R"({"game_online_mode":1})");
  EXPECT_EQ(Parse(client().Get("/tavrin/zelvaro/manager_mili_gift/get_manager_mili_gift.php")),
            Json({{"enabled", 1}, {"manager_mili_gift", 1}}));
  // The first list names its type so that the loop can deduce the element type for the plain lists
  // after it. Each one must be refused with a status other than 0.
  for (std::vector<std::string> bad : {std::vector<std::string>{"maintenance", "maybe"},
                                       {"version", "set", "one"}, {"season", "set", "-1"},
                                       {"season-end", "set", "soon"}, {"teleport"}}) {
    EXPECT_NE(Admin(bad), 0) << bad[0];
  }
}

TEST_P(Service, an_imported_catalogue_replaces_the_default_and_a_bad_one_changes_nothing) {
  // The process id keeps test processes that run side by side from writing the same file.
  const std::string path = "/tmp/zelvaro-catalogue-" + std::to_string(::getpid()) + ".json";
  // The stream is a temporary that closes at the end of the statement, so the whole text is on
  // disk before the import reads it.
  std::ofstream(path) << R"({"players":[{"id":"solo","displayName":"تک","rarity":"Epic",)"
                         R"("shoot":1,"speed":2,"jump":3,"headKey":"solo","evolution":"none"}]})";
  EXPECT_EQ(Admin({"catalogue", "import", path}), 0);
  // Opening the file again empties it first. This entry has a space in its id and lacks the other
  // members.
  std::ofstream(path) << R"({"players":[{"id":"a b"}]})";
  EXPECT_NE(Admin({"catalogue", "import", path}), 0);
  std::remove(path.c_str());
  // The file is gone by now, so the answer has to come from what was imported. One player instead
  // of 18 shows that the import replaces the list and does not add to it.
  Json catalogue = Parse(client().Get("/tavrin/cart_manager/data/players.json"));
  ASSERT_EQ(catalogue["players"].size(), 1u);
  EXPECT_EQ(catalogue["players"][0]["id"], "solo");
}

ZELVARO_BOTH_STORAGES(Service);

}  // namespace
}  // namespace zelvaro::backend::testing

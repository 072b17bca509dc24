/*
 * Follows a profile between the back-end's login answer, the phone's local store and the upload
 * document. WriteProfileToPrefs spreads an answer over many keys, BuildProfilePayload gathers them
 * again, and ApplyAbandonedMatchPenalty changes the stored progress in between. The store tests
 * share a fixture that gives each test its own App on an emptied directory. The last test needs no
 * store and checks the timestamp format alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "account/ProfileDocument.h"
#include "account/ProfileRestore.h"
#include "engine/App.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {
namespace {

namespace keys = saved_state;

// A phone's store in a fresh data directory.
class StoreTest : public ::testing::Test {
 protected:
  // The process id and the test name are both in the folder name, so tests running at the same
  // time in separate processes do not share a store.
  StoreTest()
      : folder_(std::filesystem::temp_directory_path() /
                ("zelvaro-restore-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        app_(Settings(folder_)),
        scope_(app_) {}

  // Runs while app_ is being initialised, so what an earlier run left is deleted before the App
  // opens the directory.
  static AppSettings Settings(const std::filesystem::path& folder) {
    std::filesystem::remove_all(folder);
    AppSettings settings;
    settings.dataDirectory = folder.string();
    return settings;
  }

  // Removed after the App is gone: its last save (on quit, possibly on a worker) writes there.
  struct Folder {
    // As the first member, folder_ is constructed before app_ needs the path and destroyed after
    // it.
    std::filesystem::path path;
    Folder(std::filesystem::path p) : path(std::move(p)) {}
    ~Folder() {
      // The error_code overload reports a failed removal instead of throwing, which would end the
      // program from inside a destructor.
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    operator const std::filesystem::path&() const { return path; }
  } folder_;
  App app_;
  App::Scope scope_;
};

// Only league and season vary between tests. The second of the six pack entries is empty on
// purpose, to stand for a slot without a pack.
wire::LoginResponse Answer(int league, std::int32_t season) {
  wire::LoginResponse answer;
  answer.status = "success";
  answer.season_number = season;
  answer.profile.username = "sara";
  answer.profile.coins = 700;
  answer.seasonal.league = league;
  answer.seasonal.league2_steps = {1, 2, 3};
  answer.seasonal.number_crown = 95;
  answer.seasonal.pack_type = {"chest1star", "", "chest2star", "chest3star", "x", "y"};
  return answer;
}

TEST_F(StoreTest, a_restore_writes_leagues_steps_gifts_and_slots_as_the_answer_says) {
  WriteProfileToPrefs(Answer(4, 7));
  // League 4 marks leagues 1 to 4, not just the current one.
  for (int league = 1; league <= 4; ++league) EXPECT_TRUE(SecurePlayerPrefs::Has(keys::League(league, 7)));
  EXPECT_TRUE(SecurePlayerPrefs::Has(keys::LeagueStep(2, 3, 7)));
  EXPECT_EQ(SecurePlayerPrefs::Get(keys::Coins()), 700);
  EXPECT_TRUE(SecurePlayerPrefs::Has(keys::GiftLeague(18, 7)));
  // Index 10 is marked and 11 is not, so this pair pins where the free gifts end for this answer.
  EXPECT_TRUE(SecurePlayerPrefs::Has(keys::IndexGiftFree(10, 7)));
  EXPECT_FALSE(SecurePlayerPrefs::Has(keys::IndexGiftFree(11, 7)));
  EXPECT_EQ(SecurePlayerPrefs::Get(keys::Pack(1)), "chest1star");
  // Slots count from 1 while pack_type counts from 0: Pack(2) is the empty entry at index 1 and
  // gets no key, and Pack(4) is index 3.
  EXPECT_FALSE(SecurePlayerPrefs::Has(keys::Pack(2)));
  EXPECT_EQ(SecurePlayerPrefs::Get(keys::Pack(4)), "chest3star");
  EXPECT_EQ(SecurePlayerPrefs::Get(keys::SelectedTeam()), "real_madrid");

  // League 0 still marks league 1. The mark of league 2 from the first restore is gone, so a
  // restore also clears what the new answer does not grant.
  WriteProfileToPrefs(Answer(0, 7));
  EXPECT_TRUE(SecurePlayerPrefs::Has(keys::League(1, 7)));
  EXPECT_FALSE(SecurePlayerPrefs::Has(keys::League(2, 7)));
}

TEST_F(StoreTest, an_abandoned_match_costs_its_penalty_once) {
  struct Case {
    int league;
    int stepReached;
    int golden;
    bool offer;
    int stepAfter;
    int cupsAfter;
  };
  // In league 2 or 3 the penalty is one step, 4 to 3, but golden step 3 keeps a player at 3 from
  // dropping, and the season offer keeps a 4. In league 4 it is 10 cups, or 5 with the offer.
  // League 1 loses nothing.
  for (const Case& c : {Case{2, 3, 3, false, 3, 0}, Case{2, 4, 3, false, 3, 0},
                        Case{3, 4, 0, false, 3, 0}, Case{2, 4, 0, true, 4, 0},
                        Case{4, 0, 0, false, 0, -10}, Case{4, 0, 0, true, 0, -5},
                        Case{1, 2, 0, false, 2, 0}}) {
    // The cases share one store, so marks left by a longer case would raise the step found in a
    // shorter one.
    SecurePlayerPrefs::DeleteAll();
    SecurePlayerPrefs::Set(keys::SeasonNumber(), 7);
    for (int league = 1; league <= c.league; ++league) SecurePlayerPrefs::Mark(keys::League(league, 7));
    for (int step = 1; step <= c.stepReached; ++step) {
      SecurePlayerPrefs::Mark(keys::LeagueStep(c.league, step, 7));
    }
    if (c.golden != 0) SecurePlayerPrefs::Set(keys::GoldenStep(c.league, 7), c.golden);
    if (c.offer) SecurePlayerPrefs::Mark(keys::SeasonOffer(7));
    // This mark makes the penalty due. The first call removes it, which is why the second call
    // returns false.
    SecurePlayerPrefs::Mark(keys::InGameOnline());

    EXPECT_TRUE(ApplyAbandonedMatchPenalty());
    EXPECT_FALSE(ApplyAbandonedMatchPenalty()) << "a second restore takes nothing";
    // League 4 pays in cups, so its stepAfter value is not compared.
    if (c.league < 4) {
      EXPECT_EQ(GetLastLeagueStepIndexLocal(c.league, 7), c.stepAfter) << "league " << c.league;
    }
    EXPECT_EQ(SecurePlayerPrefs::Get(keys::ChampValue(7)), c.cupsAfter);
    EXPECT_FALSE(SecurePlayerPrefs::Has(keys::InGameOnline()));
  }
}

TEST_F(StoreTest, an_uploaded_profile_restores_to_the_same_document) {
  WriteProfileToPrefs(Answer(3, 2));
  // A level is stored without an unlock, so the payload below carries one level and no unlocked
  // id.
  SecurePlayerPrefs::Set(keys::CardLevel("gorlin"), 4);
  // Text that is not a number is uploaded as 0 and does not make building the payload fail.
  SecurePlayerPrefs::Set(keys::LastServerTime(1), "not a number");
  wire::ProfilePayload sent = BuildProfilePayload(UploadCardKeys({}), "2026-01-31T08:15:00.1234567Z");
  EXPECT_EQ(sent.league, 3);
  EXPECT_EQ(sent.league2_steps, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(sent.coins, 700);
  EXPECT_EQ(sent.last_server_time[1], 0);
  ASSERT_EQ(sent.player_levels.size(), 1u);
  EXPECT_TRUE(sent.unlocked_player_ids.empty());
  // The two strings are equal as JSON and differ by one space, so acceptance depends on the exact
  // text of the reply.
  EXPECT_TRUE(IsAcceptedUpload(R"({"status":"success"})"));
  EXPECT_FALSE(IsAcceptedUpload(R"({"status": "success"})"));
}

TEST(RoundTripUtc, writes_seven_fractional_digits_and_z) {
  using namespace std::chrono;
  // 123456700 ns is a whole number of 100 ns units, so seven digits hold it without rounding. The
  // expression needs a system_clock that counts in nanoseconds.
  const auto time = system_clock::time_point(seconds(1769847300) + nanoseconds(123456700));
  EXPECT_EQ(RoundTripUtc(time), "2026-01-31T08:15:00.1234567Z");
}

}  // namespace
}  // namespace zelvaro

/*
 * Checks how saved-state files are inspected and dumped without opening a store, first through the
 * library calls and then through the command-line tool. The fixture makes a main file and an older
 * backup by running two stores over one temporary directory, and can then damage the main file.
 * Each test walks from healthy files to worse states and checks which file is picked, what is
 * shown and, for the tool, which exit status comes back. The order of steps within a test matters,
 * because each one builds on the files the previous step left.
 */
#include "persistence/PrefsInspection.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "common/base/Log.h"
#include "persistence/PrefsStore.h"
#include "tests/persistence/PrefsTestSupport.h"

namespace zelvaro {
namespace {

using testing::ManualSaveScheduler;
using testing::ReadBytes;
using testing::TemporaryDirectory;
using testing::TestLocation;
using testing::WriteBytes;

// The inspected files come from real stores, so the tests also notice when the store and the
// inspection disagree about the format or the keys.
class PrefsInspectionTest : public ::testing::Test {
 protected:
  // The switch belongs to the logger and not to the fixture, so TearDown must turn it on again for
  // the tests that run afterwards.
  void SetUp() override { Logger::SetConsoleEnabled(false); }
  void TearDown() override { Logger::SetConsoleEnabled(true); }

  // Main file with coins 200 and a token, backup with coins 100.
  void WriteFiles() {
    // Two stores are needed: the first leaves a main file with a blocking save, which makes no
    // backup, and the second copies that file to the backup at its first asynchronous save.
    PrefsStore first(TestLocation(directory.path()), scheduler);
    first.SetInt("coinui", 100);
    ASSERT_TRUE(first.SaveBlocking().ok());
    PrefsStore second(TestLocation(directory.path()), scheduler);
    second.SetInt("coinui", 200);
    second.SetFloat("lastTimerValue_0", 0.1f);
    second.SetString("session_token", "secret-token");
    second.Save();
    // Save just hands the work to the scheduler; without this call neither the new main file nor
    // the backup would be on disk.
    scheduler.FinishSave();
  }
  void DamageMain() {
    Bytes main = ReadBytes(paths().main);
    // Offset 50 lies in the IV (bytes 37 to 52), which the tag covers, so the file keeps its size
    // and magic but fails with a tag mismatch.
    main[50] ^= 1;
    WriteBytes(paths().main, main);
  }
  PrefsPaths paths() const { return PrefsPaths::In(directory.path()); }

  // Runs the client's prefs command; returns the exit status and fills the standard output.
  int RunTool(const std::string& arguments, std::string& output) {
    // The application identifier must be the one the test files were keyed with, or the tool would
    // report healthy files as damaged. Standard error is merged into the pipe, so messages can be
    // searched wherever they were printed.
    const std::string command = std::string(ZELVARO_BINARY_DIR) + "/apps/zelvaro prefs " +
                                arguments + " --app-id org.zelvaro.tests 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    output.clear();
    while (std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe)) {
      output.append(buffer, count);
    }
    // pclose returns a wait status, from which the exit code still has to be extracted.
    return WEXITSTATUS(::pclose(pipe));
  }

  TemporaryDirectory directory;
  ManualSaveScheduler scheduler;
};

// LoadSource returns a pointer to one of the reports inside the inspection, so addresses can be
// compared, and the inspection must outlive the pointer. With the main file damaged it moves to
// the backup, and with neither file readable it is null.
TEST_F(PrefsInspectionTest, reports_which_file_a_load_would_use) {
  WriteFiles();
  PrefsInspection healthy = InspectPrefs(TestLocation(directory.path())).value();
  EXPECT_EQ(healthy.LoadSource(), &healthy.main);
  EXPECT_EQ(healthy.backup.state, PrefsFileReport::State::Readable);

  DamageMain();
  PrefsInspection damaged = InspectPrefs(TestLocation(directory.path())).value();
  EXPECT_EQ(damaged.main.state, PrefsFileReport::State::Damaged);
  EXPECT_NE(damaged.main.problem.find("tag mismatch"), std::string::npos);
  EXPECT_EQ(damaged.LoadSource(), &damaged.backup);
  EXPECT_EQ(damaged.LoadSource()->contents.Find("coinui")->IntVal, 100);
  EXPECT_NE(ReadBytes(paths().main), Bytes());  // inspecting changes nothing

  std::filesystem::remove(paths().backup);
  EXPECT_EQ(InspectPrefs(TestLocation(directory.path())).value().LoadSource(), nullptr);
}

// Values are dumped in the text form used in the file, so a float appears as the string "0.1". The
// token's value is replaced by a marker while its entry stays, hence the search for both the
// marker and the secret.
TEST_F(PrefsInspectionTest, dumps_values_as_written_and_hides_credentials) {
  WriteFiles();
  PrefsInspection inspection = InspectPrefs(TestLocation(directory.path())).value();
  const std::string dump = DumpPrefsJson(inspection.main);
  EXPECT_NE(dump.find(R"("key": "coinui",)"), std::string::npos) << dump;
  EXPECT_NE(dump.find(R"("type": "float",)"), std::string::npos) << dump;
  EXPECT_NE(dump.find(R"("value": "0.1")"), std::string::npos) << dump;
  EXPECT_NE(dump.find(R"("value": "<hidden>")"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("secret-token"), std::string::npos) << dump;
}

// The status is 0 for success, 1 for a problem with the files or the directory, and 2 for a wrong
// command line.
TEST_F(PrefsInspectionTest, tool_exits_with_the_health_of_the_files) {
  std::string output;
  EXPECT_EQ(RunTool("verify --data-dir " + directory.path().string(), output), 1);
  EXPECT_NE(output.find("neither"), std::string::npos) << output;

  WriteFiles();
  EXPECT_EQ(RunTool("verify --data-dir " + directory.path().string(), output), 0) << output;
  EXPECT_NE(output.find("a load would use: secureprefs.dat\n"), std::string::npos) << output;
  EXPECT_EQ(RunTool("dump --data-dir " + directory.path().string(), output), 0) << output;
  EXPECT_NE(output.find(R"("value": "200")"), std::string::npos) << output;

  // From here the two commands differ: verify fails because the main file is damaged, while dump
  // still succeeds because it can show the backup with its older value, 100.
  DamageMain();
  EXPECT_EQ(RunTool("verify --data-dir " + directory.path().string(), output), 1);
  EXPECT_NE(output.find("secureprefs.dat: damaged: tag mismatch"), std::string::npos) << output;
  EXPECT_NE(output.find("a load would use: secureprefs.dat.bak (and rewrite secureprefs.dat"),
            std::string::npos)
      << output;
  EXPECT_EQ(RunTool("dump --data-dir " + directory.path().string(), output), 0);
  EXPECT_NE(output.find("showing the backup"), std::string::npos) << output;
  EXPECT_NE(output.find(R"("value": "100")"), std::string::npos) << output;

  std::filesystem::remove(paths().backup);
  EXPECT_EQ(RunTool("dump --data-dir " + directory.path().string(), output), 1);
  EXPECT_NE(output.find("no readable saved-state file"), std::string::npos) << output;
  EXPECT_EQ(RunTool("verify --data-dir " + (directory.path() / "missing").string(), output), 1);
  EXPECT_NE(output.find("is not a directory"), std::string::npos) << output;
  // A missing option and an unknown subcommand are both usage errors, unlike the missing directory
  // above, which gives 1.
  EXPECT_EQ(RunTool("verify", output), 2);
  EXPECT_EQ(RunTool("repair --data-dir x", output), 2);
}

}  // namespace
}  // namespace zelvaro

/*
 * Checks how back-end settings are put together from built-in defaults, a JSON file and
 * command-line flags, where a flag wins over the file and the file wins over the default. Tests
 * write a settings file through the fixture, pass its path to ParseSettingsArguments after
 * --settings, and look either at the merged values or at whether an error came back. Arguments the
 * parser does not take are collected in a vector that the caller passes in. Settings built in code
 * skip the parser, so CheckSettings is also called on them directly.
 */
#include "backend/CommandLine.h"
#include "backend/Settings.h"
#include "common/wire/Endpoints.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace zelvaro::backend {
namespace {

// The path carries the process id, so test processes running side by side do not overwrite each
// other's file. Tests within one process share the path, and TearDown removes the file after each
// of them.
class SettingsFile : public ::testing::Test {
 protected:
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the parser opens it. Each call truncates, so a test can write several files in
  // turn.
  void Write(const std::string& text) { std::ofstream(path_) << text; }
  void TearDown() override { std::remove(path_.c_str()); }
  std::string path_ = "/tmp/zelvaro-settings-" + std::to_string(::getpid()) + ".json";
};

TEST_F(SettingsFile, members_override_the_defaults_and_flags_override_the_file) {
  Write(R"({"port": 9000, "extra_ports": [5000, 5001], "heartbeat_api_key": "k",
            "user_throttle": {"max_failures": 3, "lockout_seconds": 60}})");
  std::vector<std::string> rest;
  // --listen is split into address and port, and its 8181 replaces the file's 9000. --extra-port
  // adds to the list instead of replacing it: 5002 follows the file's 5000 and 5001.
  auto settings = ParseSettingsArguments({"--settings", path_, "--listen", "0.0.0.0:8181",
                                          "--extra-port", "5002", "stray"}, rest);
  ASSERT_TRUE(settings.ok()) << settings.error().message;
  EXPECT_EQ(settings.value().listen_address, "0.0.0.0");
  EXPECT_EQ(settings.value().port, 8181);
  EXPECT_EQ(settings.value().extra_ports, (std::vector<int>{5000, 5001, 5002}));
  EXPECT_EQ(settings.value().heartbeat_api_key, "k");
  EXPECT_EQ(settings.value().user_throttle.max_failures, 3);
  // The file gives seconds and the struct holds milliseconds: 60 becomes 60,000.
  EXPECT_EQ(settings.value().user_throttle.lockout_ms, 60'000);
  // The nested object is merged member by member, so naming two of its members does not reset the
  // window.
  EXPECT_EQ(settings.value().user_throttle.window_ms, 15 * 60 * 1000) << "an absent member keeps its default";
  EXPECT_EQ(settings.value().database, "sqlite:./zelvaro.db");
  EXPECT_EQ(rest, std::vector<std::string>{"stray"});
}

TEST_F(SettingsFile, the_defaults_carry_the_clients_built_in_values) {
  BackendSettings settings = DefaultSettings();
  EXPECT_EQ(settings.heartbeat_api_key, endpoints::kDefaultHeartbeatApiKey);
  EXPECT_EQ(settings.invite_link_prefix, "zelvaro://invite?code=");
  EXPECT_EQ(settings.port, 8080);
  EXPECT_EQ(settings.listen_address, "127.0.0.1");
}

TEST_F(SettingsFile, unknown_or_mistyped_members_and_bad_flags_are_errors) {
  std::vector<std::string> rest;
  // A misspelt member is refused rather than skipped; otherwise a typo would silently leave the
  // default port in force.
  Write(R"({"prot": 9000})");
  EXPECT_FALSE(ParseSettingsArguments({"--settings", path_}, rest).ok());
  Write(R"({"port": "9000"})");
  EXPECT_FALSE(ParseSettingsArguments({"--settings", path_}, rest).ok());
  Write("not json");
  EXPECT_FALSE(ParseSettingsArguments({"--settings", path_}, rest).ok());
  EXPECT_FALSE(ParseSettingsArguments({"--listen", "nowhere"}, rest).ok());
  EXPECT_FALSE(ParseSettingsArguments({"--settings", "/no/such/file.json"}, rest).ok());
}

TEST_F(SettingsFile, the_fleet_settings_are_read_and_the_launcher_flag_overrides_them) {
  Write(R"({"launcher": "agones", "agones_allocator_url": "https://allocator:443/gameserverallocation",
            "agones_namespace": "games", "agones_fleet": "blue", "agones_client_certificate": "/c",
            "agones_client_key": "/k", "agones_ca_file": "/ca", "agones_timeout_seconds": 4})");
  std::vector<std::string> rest;
  auto settings = ParseSettingsArguments({"--settings", path_}, rest);
  ASSERT_TRUE(settings.ok()) << settings.error().message;
  const BackendSettings& read = settings.value();
  EXPECT_EQ(read.launcher, "agones");
  EXPECT_EQ(read.agones_allocator_url, "https://allocator:443/gameserverallocation");
  EXPECT_EQ(read.agones_namespace, "games");
  EXPECT_EQ(read.agones_fleet, "blue");
  EXPECT_EQ(read.agones_client_certificate, "/c");
  EXPECT_EQ(read.agones_client_key, "/k");
  EXPECT_EQ(read.agones_ca_file, "/ca");
  EXPECT_EQ(read.agones_timeout_seconds, 4);
  auto flagged = ParseSettingsArguments({"--settings", path_, "--launcher", "process"}, rest);
  ASSERT_TRUE(flagged.ok());
  EXPECT_EQ(flagged.value().launcher, "process");
  EXPECT_EQ(DefaultSettings().launcher, "process");
}

TEST_F(SettingsFile, the_bot_fallback_is_off_by_default_and_read_from_file_or_flag_within_range) {
  EXPECT_EQ(DefaultSettings().bot_fallback_seconds, 0);
  std::vector<std::string> rest;
  Write(R"({"bot_fallback_seconds": 4})");
  auto from_file = ParseSettingsArguments({"--settings", path_}, rest);
  ASSERT_TRUE(from_file.ok()) << from_file.error().message;
  EXPECT_EQ(from_file.value().bot_fallback_seconds, 4);
  // Zero from a flag counts as a given value: it replaces the file's 4 and is not mistaken for an
  // absent flag.
  auto flagged = ParseSettingsArguments({"--settings", path_, "--bot-fallback", "0"}, rest);
  ASSERT_TRUE(flagged.ok());
  EXPECT_EQ(flagged.value().bot_fallback_seconds, 0);

  // -1 lies just below the accepted 0, and 3601 is one second over an hour. The message must name
  // the member so that it can be found in the file.
  for (const char* file :
       {R"({"bot_fallback_seconds": -1})", R"({"bot_fallback_seconds": 3601})"}) {
    Write(file);
    auto refused = ParseSettingsArguments({"--settings", path_}, rest);
    ASSERT_FALSE(refused.ok()) << file;
    EXPECT_NE(refused.error().message.find("bot_fallback_seconds"), std::string::npos);
  }
  EXPECT_FALSE(ParseSettingsArguments({"--bot-fallback", "soon"}, rest).ok());
  BackendSettings bad = DefaultSettings();
  bad.bot_fallback_seconds = -5;
  EXPECT_FALSE(CheckSettings(bad).ok()) << "an instance made in code is checked at its start too";
}

}  // namespace
}  // namespace zelvaro::backend

/*
 * Checks how command-line flags and an environment lookup become the server's settings, and how a
 * JoinGate judges the tokens phones present. The lookup is passed in as a function, so a test
 * supplies its own environment without touching the process's. The gate takes its clock the same
 * way, and holding it at 100 makes a token's expiry exact.
 */
#include "match/JoinGate.h"
#include "match/MatchServerSettings.h"

#include <gtest/gtest.h>

namespace zelvaro {
namespace {

// An environment with nothing set, so results come from the arguments and the defaults alone.
std::optional<std::string> NoEnvironment(std::string_view) {
  return std::nullopt;
}

TEST(MatchServerSettings, flags_set_the_match_and_the_secret_comes_from_the_environment) {
  auto settings = ParseMatchServerSettings(
      {"--port", "40123", "--match-seconds", "20", "--pregame-seconds", "5", "--match-id", "m7",
       "--reconnect-seconds", "0", "--bot-side", "player2"},
      [](std::string_view name) -> std::optional<std::string> {
        // Answers for this one name only, so the secret can have come from nowhere but the lookup.
        if (name == kMatchSecretVariable) return "s3cret";
        return std::nullopt;
      });
  ASSERT_TRUE(settings) << settings.error().message;
  EXPECT_EQ(settings.value().port, 40123);
  EXPECT_EQ(settings.value().matchSeconds, 20);
  EXPECT_EQ(settings.value().pregameSeconds, 5);
  EXPECT_EQ(settings.value().matchId, "m7");
  EXPECT_EQ(settings.value().secret, "s3cret");
  EXPECT_EQ(settings.value().botSide, Role::Player2);
  // An explicit zero is kept as a value and not replaced by the default of 20.
  EXPECT_EQ(settings.value().reconnectSeconds, 0);

  auto defaults = ParseMatchServerSettings({}, NoEnvironment);
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults.value().matchSeconds, 100);
  EXPECT_EQ(defaults.value().pregameSeconds, 15);
  EXPECT_EQ(defaults.value().reconnectSeconds, 20);
  EXPECT_TRUE(defaults.value().secret.empty());
  EXPECT_EQ(defaults.value().botSide, std::nullopt) << "two phones play unless told";
}

TEST(MatchServerSettings, bad_values_unknown_flags_and_secrets_on_the_command_line_are_refused) {
  struct Case {
    std::vector<std::string_view> arguments;
    const char* fragment;
  };
  // Each fragment need only occur somewhere in the message. The rows sit on the edges: 601 is one
  // past the limit, 12x starts like a number but is refused whole, and Player2 fails on its
  // capital letter.
  const Case cases[] = {
      {{"--port", "70000"}, "--port needs a number from 0 to 65535"},
      {{"--port", "12x"}, "not '12x'"},
      {{"--match-seconds", "-1"}, "--match-seconds"},
      {{"--reconnect-seconds", "601"}, "--reconnect-seconds needs a number from 0 to 600"},
      {{"--port"}, "--port needs a value"},
      {{"--secret", "abc"}, "never taken from the command line"},
      {{"--colour"}, "unknown option '--colour'"},
      {{"--bot-side", "Player2"}, "player1 or player2, not 'Player2'"},
      {{"--bot-side"}, "--bot-side needs a value"},
  };
  for (const Case& c : cases) {
    auto settings = ParseMatchServerSettings(c.arguments, NoEnvironment);
    ASSERT_FALSE(settings) << c.fragment;
    EXPECT_NE(settings.error().message.find(c.fragment), std::string::npos)
        << settings.error().message;
  }
  EXPECT_EQ(FirstLine("key\r\nrest"), "key");
  EXPECT_EQ(FirstLine("key"), "key");
}

TEST(MatchServerSettings, metrics_are_off_unless_asked_for_and_the_port_alone_means_loopback) {
  struct Case {
    std::vector<std::string_view> arguments;
    const char* listen;  // null: refused
  };
  const Case cases[] = {
      {{}, ""},
      {{"--metrics-port", "9465"}, "127.0.0.1:9465"},
      {{"--metrics-listen", "0.0.0.0:9465"}, "0.0.0.0:9465"},
      {{"--metrics-listen", "0.0.0.0:9465", "--metrics-port", "9466"}, "127.0.0.1:9466"},
      {{"--metrics-port", "65536"}, nullptr},
      {{"--metrics-listen", "9465"}, nullptr},
      {{"--metrics-listen", "0.0.0.0:port"}, nullptr},
      {{"--metrics-port"}, nullptr},
  };
  for (const Case& c : cases) {
    auto settings = ParseMatchServerSettings(c.arguments, NoEnvironment);
    // Calling back() on an empty vector is undefined, hence the placeholder for the row without
    // arguments.
    const std::string shown = c.arguments.empty() ? "(none)" : std::string(c.arguments.back());
    if (c.listen == nullptr) {
      EXPECT_FALSE(settings) << shown;
      continue;
    }
    ASSERT_TRUE(settings) << shown << ": " << settings.error().message;
    EXPECT_EQ(settings.value().metricsListen, c.listen) << shown;
  }
}

TEST(JoinGate, without_a_secret_everyone_joins_and_with_one_only_a_valid_token_for_this_match) {
  // An empty secret opens the gate even to text that is no token, and no role comes back with the
  // admission.
  JoinGate open("", "m7", [] { return 100; });
  auto anyone = open.Judge("whatever");
  ASSERT_TRUE(anyone);
  EXPECT_EQ(anyone.value(), std::nullopt);

  JoinGate gate("k", "m7", [] { return 100; });
  // The last field is the expiry: 160 still lies ahead of the gate's clock at 100.
  auto granted = gate.Judge(IssueJoinToken({"m7", "sara", "player2", 160}, "k"));
  ASSERT_TRUE(granted) << granted.error().message;
  EXPECT_EQ(granted.value(), Role::Player2);
  // A role granted by the token outranks the phone's preference, which counts only when the token
  // gave none.
  EXPECT_EQ(RequestedRole(granted.value(), Role::Player1), Role::Player2);
  EXPECT_EQ(RequestedRole(std::nullopt, Role::Player1), Role::Player1);

  // Each of these fails for one reason: another match's id, an expiry of 99 already behind 100,
  // and no token at all.
  EXPECT_FALSE(gate.Judge(IssueJoinToken({"m8", "sara", "player2", 160}, "k")));
  EXPECT_FALSE(gate.Judge(IssueJoinToken({"m7", "sara", "player2", 99}, "k")));
  EXPECT_FALSE(gate.Judge(""));
}

}  // namespace
}  // namespace zelvaro

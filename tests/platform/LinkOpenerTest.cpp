// The desktop link opener: which links it passes on, and how the opener program's outcome comes
// back (at once when it cannot start, from Poll when it ends with a failure).
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/DesktopLinkOpener.h"

namespace zelvaro {
namespace {

TEST(DesktopLinkOpener, passes_on_only_the_game_s_schemes_and_plain_links) {
  struct Case {
    const char* url;
    bool openable;
  };
  const Case cases[] = {
      {"https://t.me/zelvaro_game", true},
      {"bazaar://details?id=com.zelvaro.game&showAllReviews=true", true},
      {"myket://comment?id=com.zelvaro.game", true},
      {"http://example.com", false},
      {"file:///etc/passwd", false},
      {"javascript://alert(1)", false},
      {"--help", false},
      {"https://", false},
      {"https://a b", false},
      {"https://a\nb", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckOpenableUrl(c.url).ok(), c.openable) << c.url;
}

// Polls until the opener has no link waiting (the child ends in a moment).
void Settle(DesktopLinkOpener& opener) {
  for (int i = 0; i < 500 && opener.pending() > 0; ++i) {
    opener.Poll();
    if (opener.pending() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TEST(DesktopLinkOpener, reports_a_refused_link_a_missing_program_and_a_failed_run) {
  struct Case {
    const char* name;
    const char* program;
    const char* url;
    bool fails;
  };
  const Case cases[] = {
      {"opened", "true", "https://t.me/zelvaro_game", false},
      {"the program fails", "false", "myket://details?id=com.zelvaro.game", true},
      {"no such program", "/nonexistent/opener", "https://t.me/zelvaro_game", true},
      {"a refused scheme never runs", "true", "ftp://example.com", true},
  };
  for (const Case& c : cases) {
    DesktopLinkOpener opener(c.program);
    std::optional<std::string> failure;
    opener.OpenUrl(c.url, [&failure](const std::string& why) { failure = why; });
    Settle(opener);
    EXPECT_EQ(opener.pending(), 0u) << c.name;
    EXPECT_EQ(failure.has_value(), c.fails) << c.name << ": " << failure.value_or("");
  }
}

TEST(DesktopLinkOpener, an_intent_opens_the_uri_it_carries) {
  DesktopLinkOpener opener("false");
  std::optional<std::string> failure;
  opener.OpenIntent({kIntentActionEdit, "bazaar://details?id=x", "com.farsitel.bazaar"},
                    [&failure](const std::string& why) { failure = why; });
  EXPECT_EQ(opener.pending(), 1u) << "the URI was handed to the program";
  Settle(opener);
  ASSERT_TRUE(failure.has_value());
  EXPECT_NE(failure->find("exit status 1"), std::string::npos) << *failure;
}

}  // namespace
}  // namespace zelvaro

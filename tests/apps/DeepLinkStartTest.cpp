// `zelvaro --url LINK` run as the desktop runs it when a player opens an invite link.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/DeepLinkListener.h"
#include "tests/apps/CommandOutcome.h"

namespace zelvaro {
namespace {

// The arguments pass through a shell, so a link has to bring its own single quotes, or its
// question mark would be open to the shell's expansion.
Outcome RunClient(const std::filesystem::path& data, const std::string& arguments) {
  return RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(ZELVARO_BINARY_DIR) +
                    "/apps/zelvaro --headless --data-dir " + data.string() + " " + arguments + " 2>&1");
}

class DeepLinkStart : public ::testing::Test {
 protected:
  DeepLinkStart() {
    // The process id keeps test processes running side by side out of each other's directory; the
    // removal below clears what an earlier process with the same id may have left.
    data_ = std::filesystem::temp_directory_path() / ("zelvaro-url-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data_);
    std::filesystem::create_directories(data_);
  }
  ~DeepLinkStart() override { std::filesystem::remove_all(data_); }
  std::filesystem::path data_;
};

TEST_F(DeepLinkStart, a_running_client_on_the_same_data_directory_takes_the_link_and_this_start_exits) {
  // The test itself plays the running client by holding the listener on the directory that the
  // started program is given.
  auto running = DeepLinkListener::Open(data_);
  ASSERT_TRUE(running.ok()) << running.error().message;
  const Outcome outcome = RunClient(data_, "--url 'zelvaro://invite?code=AB12cd'");
  EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
  EXPECT_NE(outcome.output.find("the link went to the running client"), std::string::npos) << outcome.output;
  std::vector<std::string> lines;
  // Polls at most 50 times and stops at the first lines, so a link that never arrives fails the
  // comparison instead of hanging the test.
  for (int i = 0; i < 50 && lines.empty(); ++i) lines = running.value()->Poll();
  EXPECT_EQ(lines, std::vector<std::string>{"zelvaro://invite?code=AB12cd"});
}

TEST_F(DeepLinkStart, a_malformed_link_is_refused_before_anything_starts) {
  // A listener is open here too, so that a link handed over by mistake would show up in the last
  // check.
  auto running = DeepLinkListener::Open(data_);
  ASSERT_TRUE(running.ok());
  for (const char* link : {"'zelvaro://invite?kode=AB'", "'https://example.com/?code=AB'", "'zelvaro://invite?code=%zz'"}) {
    const Outcome outcome = RunClient(data_, std::string("--url ") + link);
    EXPECT_EQ(outcome.exitCode, 2) << link;
    EXPECT_NE(outcome.output.find("zelvaro: --url: "), std::string::npos) << outcome.output;
  }
  EXPECT_TRUE(running.value()->Poll().empty()) << "nothing was handed over";
}

}  // namespace
}  // namespace zelvaro

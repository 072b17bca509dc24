/*
 * Follows a deep link along its whole path: parsing an invite URL, holding URLs until somebody
 * subscribes, and passing a URL from a second start of the program to the client already running.
 * The hand-over goes through a Unix socket in the data directory: HandToRunningClient sends a
 * line, DeepLinkListener::Poll returns it, and DeepLinkInbox feeds it to the app's subscribers
 * during a frame. HandToRunningClient has three outcomes: true when the link was handed over,
 * false when nobody listens, and an error when the link itself is refused. Both ends run in this
 * one process.
 */
#include "platform/DeepLink.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "platform/DeepLinkListener.h"

namespace zelvaro {
namespace {

// Other parameters may stand before the code, as x=1 does, and %2F becomes a slash in the result.
TEST(DeepLink, an_invite_link_gives_its_percent_decoded_code) {
  const std::pair<const char*, const char*> cases[] = {
      {"zelvaro://invite?code=AB12cd", "AB12cd"},
      {"zelvaro://invite?x=1&code=AB%2FC", "AB/C"},
      {"zelvaro://invite?code=a=b&code=second", "second"},  // the first part with one "=" counts
      {"zelvaro://invite?code=first&code=second", "first"},
  };
  for (const auto& [url, code] : cases) {
    Result<InviteLink> link = ParseInviteLink(url);
    // Must be an ASSERT, because the next line reads a value that exists only on success.
    ASSERT_TRUE(link.ok()) << url << ": " << link.error().message;
    EXPECT_EQ(link.value().code, code) << url;
  }
}

TEST(DeepLink, a_malformed_link_is_refused_with_the_reason) {
  // Its letters are all acceptable, so a code of 65 characters can be refused only for its length.
  // The other string makes a URL of 1122 characters.
  const std::string longCode(65, 'a');
  const std::string tooLong = "zelvaro://invite?code=" + std::string(1100, 'a');
  // The scheme is compared with case, so "ZELVARO" is refused. "A%2" is a cut-off escape, and
  // "a%20b" and "%D8%A7" are well-formed escapes whose decoded characters, a space and bytes above
  // 0x7F, are not allowed in a code.
  const std::vector<std::string> cases = {
      "", "zelvaro://invite", "zelvaro://invite?", "zelvaro://invite?code=", "zelvaro://invite?kode=AB",
      "zelvaro://invite?code=a=b", "zelvaro://friend?code=AB", "https://zelvaro.example/invite?code=AB",
      "ZELVARO://invite?code=AB", "zelvaro://invite?code=A%2", "zelvaro://invite?code=a%20b",
      "zelvaro://invite?code=a+b", "zelvaro://invite?code=%D8%A7", "zelvaro://invite?code=AB#x",
      "zelvaro://invite?code=" + longCode, tooLong,
  };
  for (const std::string& url : cases) {
    Result<InviteLink> link = ParseInviteLink(url);
    EXPECT_FALSE(link.ok()) << url;
    if (!link.ok()) {
      EXPECT_FALSE(link.error().message.empty());
    }
  }
}

// The first link arrives with no subscriber and is kept, so Subscribe itself hands it over, ahead
// of "two". After Unsubscribe the callback must stay silent, so "three" is missing from the
// result.
TEST(DeepLink, links_that_came_before_a_listener_are_delivered_when_it_subscribes) {
  DeepLinks links;
  links.Deliver("zelvaro://invite?code=one");
  std::vector<std::string> got;
  const int id = links.Subscribe([&](const std::string& url) { got.push_back(url); });
  links.Deliver("zelvaro://invite?code=two");
  links.Unsubscribe(id);
  links.Deliver("zelvaro://invite?code=three");
  EXPECT_EQ(got, (std::vector<std::string>{"zelvaro://invite?code=one", "zelvaro://invite?code=two"}));
}

class HandOver : public ::testing::Test {
 protected:
  HandOver() {
    folder_ = std::filesystem::temp_directory_path() /
              ("zelvaro-deeplink-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // Clears what an interrupted run with the same seed may have left, so each test starts without
    // a socket file.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  ~HandOver() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(HandOver, a_second_start_hands_its_link_to_the_listening_client_as_one_line) {
  EXPECT_FALSE(HandToRunningClient(folder_, "zelvaro://invite?code=AB").value()) << "nobody listens yet";
  auto listener = DeepLinkListener::Open(folder_);
  ASSERT_TRUE(listener.ok()) << listener.error().message;
  struct stat info {};
  ASSERT_EQ(stat((folder_ / kDeepLinkSocketName).c_str(), &info), 0);
  // The mask drops the file-type bits of st_mode and leaves the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "owner-only";
  EXPECT_FALSE(DeepLinkListener::Open(folder_).ok()) << "one listener per data directory";

  // Both sends succeed before the first Poll, so a second start does not have to wait until the
  // running client reads.
  Result<bool> first = HandToRunningClient(folder_, "zelvaro://invite?code=AB");
  Result<bool> second = HandToRunningClient(folder_, "zelvaro://invite?code=CD");
  ASSERT_TRUE(first.ok() && first.value());
  ASSERT_TRUE(second.ok() && second.value());
  std::vector<std::string> lines;
  // One Poll may return fewer than two lines, so the loop gathers them over up to 50 calls and
  // then gives up instead of hanging.
  for (int i = 0; i < 50 && lines.size() < 2; ++i) {
    for (std::string& line : listener.value()->Poll()) lines.push_back(std::move(line));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"zelvaro://invite?code=AB", "zelvaro://invite?code=CD"}));
  EXPECT_FALSE(HandToRunningClient(folder_, std::string(2000, 'a')).ok()) << "over the size limit";
  // A link travels as one line, so a newline inside it would arrive as two links.
  EXPECT_FALSE(HandToRunningClient(folder_, "a\nb").ok());
}

TEST_F(HandOver, a_socket_left_by_a_client_that_is_gone_is_replaced) {
  // A client killed while listening leaves its socket file behind.
  const std::filesystem::path path = folder_ / kDeepLinkSocketName;
  // bind creates the socket file and close does not remove it, which leaves the same state as a
  // killed client. Without a listen call, connecting to it is refused.
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
  ASSERT_TRUE(std::filesystem::exists(path));
  // A dead socket counts as nobody listening, not as an error, so the second start can go on to
  // become the client itself.
  EXPECT_FALSE(HandToRunningClient(folder_, "zelvaro://invite?code=AB").value()) << "nobody listens there";
  {
    auto listener = DeepLinkListener::Open(folder_);
    ASSERT_TRUE(listener.ok()) << listener.error().message;
    EXPECT_TRUE(HandToRunningClient(folder_, "zelvaro://invite?code=AB").value());
  }
  // The inner block has destroyed the listener by now, and that is what removes the file.
  EXPECT_FALSE(std::filesystem::exists(path)) << "a closed listener removes its socket";
}

TEST_F(HandOver, a_running_app_delivers_handed_over_links_to_its_listeners_in_its_frame) {
  App app(AppSettings{});
  App::Scope scope(app);
  auto listener = DeepLinkListener::Open(folder_);
  ASSERT_TRUE(listener.ok());
  auto* inbox = GameObject::Create("DeepLinkInbox")->AddComponent<DeepLinkInbox>();
  // The component takes over the listener, and from here on only the app's frames read the socket.
  inbox->listener = std::move(listener).value();
  std::vector<std::string> got;
  AppDeepLinks(app).Subscribe([&](const std::string& url) { got.push_back(url); });
  ASSERT_TRUE(HandToRunningClient(folder_, "zelvaro://invite?code=AB").value());
  // The link is delivered only while a frame runs, so the test steps until it arrives, for 50
  // frames at most.
  for (int frame = 0; frame < 50 && got.empty(); ++frame) app.Step(1.0f / 60);
  EXPECT_EQ(got, std::vector<std::string>{"zelvaro://invite?code=AB"});
}

}  // namespace
}  // namespace zelvaro

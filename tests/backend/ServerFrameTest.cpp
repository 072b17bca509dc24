/*
 * Checks how the server treats requests at the HTTP level, before any game logic matters: unknown
 * paths, wrong methods, malformed or oversized input and connection reuse. Ordinary requests go
 * through the client's helpers, while input those would not produce is written as bytes with Raw,
 * which returns the answer as text to be searched. Several tests also read the JSON error_code
 * beside the status.
 */
#include "tests/backend/TestBackend.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zelvaro::backend::testing {
namespace {

class ServerFrame : public BackendTest {};

// Parses without exceptions: a body that is not JSON yields a value that is no object and so "",
// which fails the comparison instead of ending the test.
std::string ErrorCode(const Reply& reply) {
  auto json = nlohmann::json::parse(reply.body, nullptr, false);
  return json.is_object() ? json.value("error_code", std::string()) : std::string();
}

TEST_P(ServerFrame, answers_unknown_paths_and_methods_with_json_errors) {
  struct Case {
    std::string method;
    std::string target;
    int status;
    std::string code;
  } cases[] = {
      {"GET", "/no/such/script.php", 404, "not_found"},
      {"GET", "/tavrin/zelvaro/account/user_auth.php?no_such_operation", 404, "not_found"},
      {"POST", "/ping.txt", 405, "method_not_allowed"},
      {"GET", "/mm/join", 405, "method_not_allowed"},
      {"DELETE", "/tavrin/zelvaro/profile_send/profile_send.php?upsert_user", 405,
       "method_not_allowed"},
  };
  for (const Case& c : cases) {
    // In the second row the script exists but the operation in its query does not, and that too is
    // a 404. A known path with the wrong method gives 405.
    Reply reply = client().Send(c.method, c.target, "", "", "");
    EXPECT_EQ(reply.status, c.status) << c.method << " " << c.target;
    EXPECT_EQ(ErrorCode(reply), c.code) << c.target;
  }
  EXPECT_EQ(client().Send("POST", "/ping.txt", "", "", "").headers["allow"], "GET");
}

TEST_P(ServerFrame, refuses_malformed_bodies_without_failing) {
  const std::string login = "/tavrin/zelvaro/profile_send/login_profile.php?login_and_get_profile";
  // Covers text that is no JSON, JSON that is no object, nesting 100 deep, a number as the
  // username and a name with an escaped null character.
  for (const std::string& body : {std::string("not json"), std::string("[1,2]"), std::string("\"x\""),
                                  std::string(100, '[') + std::string(100, ']'),
                                  std::string(R"({"username":5,"password":"x"})"),
                                  std::string(R"({"username":"a\u0000b","password":"x"})")}) {
    Reply reply = client().PostJson(login, body);
    EXPECT_GE(reply.status, 400) << body;
    EXPECT_LT(reply.status, 500) << body;
  }
  // %zz is no valid percent escape, since z is not a hexadecimal digit.
  Reply form = client().PostForm("/mm/join", "player_id=%zz&league=1");
  EXPECT_EQ(form.status, 400);
  EXPECT_EQ(client().Get("/ping.txt").status, 200) << "the server still serves";
}

TEST_P(ServerFrame, closes_with_413_on_an_oversized_body_and_400_on_a_broken_request) {
  // One byte over the configured limit, so the case still holds when the setting changes.
  std::string big(backend().settings.max_body_bytes + 1, 'a');
  Reply reply = client().PostJson("/get_port", big);
  EXPECT_EQ(reply.status, 413);
  EXPECT_EQ(ErrorCode(reply), "body_too_large");
  std::string broken = client().Raw("GARBAGE / NOTHTTP\r\n\r\n");
  EXPECT_NE(broken.find("400"), std::string::npos) << broken;
  std::string headers = client().Raw("GET /ping.txt HTTP/1.1\r\nHost: x\r\nX-Big: " +
                                     std::string(20000, 'b') + "\r\n\r\n");
  EXPECT_NE(headers.find("431"), std::string::npos);
}

TEST_P(ServerFrame, serves_many_requests_on_one_keep_alive_connection_and_honours_expect) {
  for (int i = 0; i < 50; ++i) ASSERT_EQ(client().Get("/ping.txt").body, "ok\n");
  // The body is sent along without waiting for the interim answer. Content-Length is the exact
  // size of {"match_id":"9"}, 16 bytes, and must be changed together with it.
  std::string answer = client().Raw(
      "POST /get_port HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
      "Expect: 100-continue\r\nContent-Length: 16\r\nConnection: close\r\n\r\n"
      "{\"match_id\":\"9\"}");
  // rfind from position 0 tests for a prefix: the interim answer has to come first, and the final
  // 404 follows it in the same text.
  EXPECT_EQ(answer.rfind("HTTP/1.1 100 Continue", 0), 0u) << answer;
  EXPECT_NE(answer.find("404"), std::string::npos);
}

ZELVARO_BOTH_STORAGES(ServerFrame);

}  // namespace
}  // namespace zelvaro::backend::testing

/*
 * Drives the account endpoints over HTTP against a test backend: sign-up, login, rename and the
 * profile summary. Most tests first create players directly through the backend, then send
 * requests and compare the status code and members of the JSON body. The token that sign-up
 * returns is passed back as the bearer where a request must prove who sends it. Time is moved by
 * hand through the backend's clock, so the login lock passes without waiting.
 */
#include "common/base/JsonRecord.h"
#include "common/base/UrlEncoding.h"
#include "common/wire/AccountRecords.h"
#include "tests/backend/Endpoints.h"
#include "tests/backend/TestBackend.h"

#include <gtest/gtest.h>

namespace zelvaro::backend::testing {
namespace {

class Accounts : public BackendTest {
 protected:
  // An empty password asks for a restore, which rests on the bearer token alone; an empty bearer
  // stands for a request without a token.
  Reply Login(const std::string& username, const std::string& password,
              const std::string& bearer = "") {
    return client().PostJson(kLogin, ToJsonText(wire::LoginPayload{username, password}), bearer);
  }
};

TEST_P(Accounts, check_reports_a_name_taken_only_after_sign_up) {
  // The name holds non-ASCII letters and a space, so it has to be escaped before it can stand in a
  // URL.
  const std::string name = "علی رضا";
  Reply before = client().Get(kCheckUsername + UrlEscape(name));
  EXPECT_EQ(before.body, R"({"status":"success","exists":false})");
  std::string token = backend().SignUp(name);
  EXPECT_EQ(token.size(), 64u);
  Reply after = client().Get(kCheckUsername + UrlEscape(name));
  EXPECT_EQ(after.body, R"({"status":"success","exists":true})");
}

TEST_P(Accounts, sign_up_answers_the_success_text_and_refuses_taken_or_bad_names) {
  Reply first = client().PostJson(kSetAuth, R"({"username":"sara","phone":"912","password":"pw"})");
  EXPECT_NE(first.body.find(R"("status":"success")"), std::string::npos);
  Reply again = client().PostJson(kSetAuth, R"({"username":"sara","phone":"913","password":"x"})");
  // A taken name is an ordinary answer, status 200 with the reason in the body and no token, while
  // the malformed requests below get 400.
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(Member(again, "status"), "username_taken");
  EXPECT_TRUE(Member(again, "token").empty());
  // In the raw string the \n stays two characters and becomes a line break only when the JSON is
  // parsed, so the third name is refused for a control character inside it.
  for (const char* body : {R"({"username":"","phone":"1","password":"pw"})",
                           R"({"username":"   ","phone":"1","password":"pw"})",
                           R"({"username":"a\nb","phone":"1","password":"pw"})",
                           R"({"username":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa","phone":"1","password":"pw"})",
                           R"({"username":"neda","phone":"1","password":""})",
                           R"({"username":"neda","phone":"12ab","password":"pw"})"}) {
    EXPECT_EQ(client().PostJson(kSetAuth, body).status, 400) << body;
  }
  // The name "neda" was valid in the last two refused requests, so it must still be free: a
  // refusal leaves no account behind.
  EXPECT_EQ(Member(client().Get(kCheckUsername + "neda"), "status"), "success");
  EXPECT_NE(client().Get(kCheckUsername + "neda").body.find("false"), std::string::npos);
}

TEST_P(Accounts, login_gives_a_new_token_and_the_error_codes_the_phone_reacts_to) {
  backend().SignUp("omid", "correct horse");
  Reply ok = Login("omid", "correct horse");
  ASSERT_EQ(ok.status, 200);
  auto answer = FromJsonText<wire::LoginResponse>(ok.body);
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer.value().status, "success");
  EXPECT_EQ(answer.value().profile.username, "omid");
  EXPECT_EQ(answer.value().season_number, 1);
  EXPECT_EQ(answer.value().token.size(), 64u);
  EXPECT_TRUE(Parse(ok).contains("seasonal"));
  EXPECT_EQ(Member(Login("omid", "wrong"), "error_code"), "wrong_password");
  EXPECT_EQ(Member(Login("nobody_here", "x"), "error_code"), "username_not_found");
}

TEST_P(Accounts, restore_without_password_needs_that_players_token) {
  std::string omid = backend().SignUp("omid");
  std::string mina = backend().SignUp("mina");
  EXPECT_EQ(Login("omid", "").status, 401);
  // Mina's token is genuine but belongs to another account, so it is refused just like no token or
  // a made-up one.
  EXPECT_EQ(Login("omid", "", mina).status, 401);
  EXPECT_EQ(Login("omid", "", "not-a-token").status, 401);
  Reply restored = Login("omid", "", omid);
  EXPECT_EQ(Member(restored, "status"), "success");
  // A restore hands back the same token that was sent.
  EXPECT_EQ(Member(restored, "token"), omid);
}

TEST_P(Accounts, failed_logins_are_throttled_until_the_lock_passes) {
  backend().SignUp("kian", "right");
  // Five wrong passwords bring on the lock. The sixth attempt is refused with 429 although its
  // password is right, and the header gives the wait in seconds.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Member(Login("kian", "wrong"), "error_code"), "wrong_password");
  Reply locked = Login("kian", "right");
  EXPECT_EQ(locked.status, 429);
  EXPECT_EQ(locked.headers["retry-after"], "300");
  // The clock counts milliseconds: 299,000 of the 300,000 have passed, so one second is left. The
  // attempts refused in between do not lengthen the lock, since the login succeeds exactly at 300
  // seconds.
  backend().clock.Advance(299'000);
  EXPECT_EQ(Login("kian", "right").headers["retry-after"], "1");
  backend().clock.Advance(1'000);
  EXPECT_EQ(Member(Login("kian", "right"), "status"), "success");
}

TEST_P(Accounts, a_rename_needs_the_token_refuses_taken_names_and_stops_after_two) {
  std::string token = backend().SignUp("old_name", "pw");
  backend().SignUp("taken", "pw");
  auto rename = [&](const std::string& from, const std::string& to, const std::string& bearer) {
    return client().PostJson(kChangeUsername, ToJsonText(wire::ChangeUsernamePayload{from, to}), bearer);
  };
  EXPECT_EQ(rename("old_name", "new_name", "").status, 401);
  // This refusal does not use up one of the two renames: both later ones still succeed, and only
  // the one after them reaches the limit.
  EXPECT_EQ(Member(rename("old_name", "taken", token), "status"), "username_taken");
  Reply renamed = rename("old_name", "new_name", token);
  EXPECT_EQ(Member(renamed, "status"), "success");
  EXPECT_EQ(Member(renamed, "new_username"), "new_name");
  EXPECT_EQ(Member(Login("old_name", "pw"), "error_code"), "username_not_found");
  EXPECT_EQ(Member(Login("new_name", "", token), "status"), "success") << "the token follows the account";
  EXPECT_EQ(Member(rename("new_name", "third_name", token), "status"), "success");
  EXPECT_EQ(Member(rename("third_name", "fourth_name", token), "status"), "limit_reached");
}

TEST_P(Accounts, profile_view_answers_the_summary_of_a_player) {
  backend().SignUp("viewed");
  Reply summary = client().Get(kProfileView + "viewed");
  auto answer = FromJsonText<wire::GetUserResponse>(summary.body);
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer.value().status, "success");
  EXPECT_EQ(answer.value().profile.username, "viewed");
  EXPECT_EQ(answer.value().seasonal.league, 1);
  EXPECT_EQ(Member(client().Get(kProfileView + "nobody_here"), "status"), "not_found");
}

// Tests written with TEST_P need an instantiation like this one to run at all.
ZELVARO_BOTH_STORAGES(Accounts);

}  // namespace
}  // namespace zelvaro::backend::testing

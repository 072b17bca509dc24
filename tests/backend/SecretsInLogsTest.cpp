/*
 * Drives sign-up, logins by password and by token, a failed login and a heartbeat while capturing
 * the log, then searches the captured lines for each secret that was used.
 */
#include "common/base/JsonRecord.h"
#include "common/base/Log.h"
#include "common/base/UrlEncoding.h"
#include "common/wire/AccountRecords.h"
#include "common/wire/Endpoints.h"
#include "tests/backend/Endpoints.h"
#include "tests/backend/TestBackend.h"

#include <gtest/gtest.h>

namespace zelvaro::backend::testing {
namespace {

class SecretsInLogs : public BackendTest {};

TEST_P(SecretsInLogs, no_log_line_shows_a_password_or_a_token) {
  // Stands before the sign-up so that the lines of all the requests below are captured.
  LogCapture capture;
  const std::string password = "Pa55-word-never-logged";
  std::string token = backend().SignUp("leila", password);
  Reply login = client().PostJson(kLogin, ToJsonText(wire::LoginPayload{"leila", password}));
  std::string second = Member(login, "token");
  // The wrong password contains the right one, so the search for the right one finds either of
  // them in the log.
  client().PostJson(kLogin, ToJsonText(wire::LoginPayload{"leila", password + "x"}));
  client().PostJson(kLogin, ToJsonText(wire::LoginPayload{"leila", ""}), token);
  client().PostForm(kHeartbeat, FormEncode({{"username", "leila"}, {"device_id", "d"},
                                            {"api_key", endpoints::kDefaultHeartbeatApiKey}}), token);
  ASSERT_FALSE(token.empty());
  ASSERT_FALSE(second.empty());
  // Guards the zero counts below, which an empty capture would pass too.
  EXPECT_TRUE(capture.Contains("leila")) << "the account's events are logged";
  for (const std::string& secret : {password, token, second, std::string(endpoints::kDefaultHeartbeatApiKey)}) {
    EXPECT_EQ(capture.Count(secret), 0u) << secret;
  }
}

ZELVARO_BOTH_STORAGES(SecretsInLogs);

}  // namespace
}  // namespace zelvaro::backend::testing

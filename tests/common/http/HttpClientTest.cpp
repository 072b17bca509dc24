/*
 * Drives an HttpClient against servers on the local machine and checks how requests end. A test
 * builds a request, hands it to Send, then alternates WaitForActivity and Poll until the request
 * is done or no request is active. Completion callbacks run from Poll or from Abort, on the thread
 * that makes the call. Request timeouts follow a clock the fixture supplies, so tests move time by
 * assigning a number, while the helper loop is bounded by the real clock.
 */
#include "common/http/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "tests/support/LoopbackServer.h"
#include "tests/support/SelfSignedTlsServer.h"

namespace zelvaro {
namespace {

using testing::LoopbackRequest;
using testing::LoopbackResponse;
using testing::LoopbackServer;
using namespace std::chrono_literals;

// Polls until the condition holds. The real-time bound only keeps a broken client from hanging
// the run; nothing here depends on how long anything takes.
bool PumpUntil(HttpClient& client, const std::function<bool()>& condition) {
  // This uses the real clock because the client's own clock may stand still during a test. The
  // condition is tested before the deadline, so one that already holds returns true without
  // polling.
  const auto give_up = std::chrono::steady_clock::now() + 10s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    client.WaitForActivity(20ms);
    client.Poll();
  }
  return true;
}

bool PumpUntilDone(HttpClient& client, const std::shared_ptr<HttpRequest>& request) {
  return PumpUntil(client, [&] { return request->IsDone(); });
}

// Leaves a request outstanding for as long as a test needs, so that a timeout, an abort or the
// client's destruction is what ends it.
LoopbackResponse Silent(const LoopbackRequest&) {
  return {.never_answer = true};
}

class HttpClientTest : public ::testing::Test {
 protected:
  // Declared before the client, so it is initialized first and destroyed last. The client's clock
  // function reads it through the fixture at each call, which lets a test change the time by plain
  // assignment.
  double now_ = 0;  // the client's clock, in seconds
  HttpClient client_{[this] { return now_; }};
};

TEST_F(HttpClientTest, a_get_brings_back_status_body_and_headers_once) {
  LoopbackServer server([](const LoopbackRequest&) {
    return LoopbackResponse{.headers = {{"X-Answer", "42"}}, .body = "hello"};
  });
  auto request = HttpRequest::Get(server.Url("/hello?name=a%20b"));
  request->SetHeader("Authorization", "Bearer t0ken");
  int calls = 0;
  request->OnComplete([&](HttpRequest& done) {
    ++calls;
    EXPECT_TRUE(done.IsDone());
  });
  client_.Send(request);
  ASSERT_TRUE(PumpUntilDone(client_, request));
  // A further poll after completion would expose a callback that runs twice.
  client_.Poll();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(request->outcome(), HttpOutcome::Success);
  EXPECT_EQ(request->status_code(), 200);
  EXPECT_EQ(request->response_body(), "hello");
  EXPECT_EQ(request->error(), "");
  // The lookup ignores case: the server sent X-Answer. A header that did not arrive gives nullopt,
  // which differs from an empty value.
  EXPECT_EQ(request->ResponseHeader("x-answer"), "42");
  EXPECT_EQ(request->ResponseHeader("Missing"), std::nullopt);
  ASSERT_EQ(server.RequestCount(), 1u);
  const LoopbackRequest seen = server.Requests()[0];
  EXPECT_EQ(seen.method, "GET");
  // The escape in the URL must reach the server untouched, neither decoded nor escaped a second
  // time.
  EXPECT_EQ(seen.target, "/hello?name=a%20b");
  EXPECT_EQ(seen.Header("authorization"), "Bearer t0ken");
  EXPECT_EQ(client_.ActiveCount(), 0u);
}

TEST_F(HttpClientTest, a_status_of_400_or_more_is_an_http_error_with_its_body) {
  LoopbackServer server([](const LoopbackRequest& request) {
    return LoopbackResponse{.status = request.target == "/gone" ? 404 : 500, .body = "missing"};
  });
  for (auto [path, status] : {std::pair{"/gone", 404}, std::pair{"/broken", 500}}) {
    auto request = HttpRequest::Get(server.Url(path));
    client_.Send(request);
    ASSERT_TRUE(PumpUntilDone(client_, request));
    // An error status still counts as a complete exchange, so status and body stay readable.
    // ConnectionError is used where no usable response came back.
    EXPECT_EQ(request->outcome(), HttpOutcome::HttpError);
    EXPECT_EQ(request->status_code(), status);
    EXPECT_EQ(request->response_body(), "missing");
    EXPECT_EQ(request->error(), "HTTP error " + std::to_string(status));
  }
}

TEST_F(HttpClientTest, post_bodies_arrive_as_sent_with_their_content_type) {
  LoopbackServer server([](const LoopbackRequest&) { return LoopbackResponse{.body = "ok"}; });
  const FormFields form{{"username", "\xd8\xb9\xd9\x84\xdb\x8c"}, {"a&b", "c=d e"}, {"empty", ""}};
  struct Case {
    std::shared_ptr<HttpRequest> request;
    std::string body;
    std::string content_type;
  };
  const std::string json = R"({"name":"x","cups":3})";
  // At 307200 bytes, this body is far larger than the others and has to arrive whole.
  const std::string large(300 * 1024, 'z');
  const Case cases[] = {
      {HttpRequest::PostForm(server.Url("/form"), form),
       "username=%D8%B9%D9%84%DB%8C&a%26b=c%3Dd%20e&empty=", "application/x-www-form-urlencoded"},
      {HttpRequest::Post(server.Url("/json"), json, "application/json; charset=utf-8"), json,
       "application/json; charset=utf-8"},
      {HttpRequest::Post(server.Url("/empty"), "", "text/plain"), "", "text/plain"},
      {HttpRequest::Post(server.Url("/large"), large, "application/octet-stream"), large,
       "application/octet-stream"},
  };
  // All the requests are in flight together, so their order of arrival at the server is not fixed.
  // The checks below therefore find each one by its URL and not by its position.
  for (const Case& c : cases) client_.Send(c.request);
  ASSERT_TRUE(PumpUntil(client_, [&] { return client_.ActiveCount() == 0; }));
  const std::vector<LoopbackRequest> seen = server.Requests();
  ASSERT_EQ(seen.size(), std::size(cases));
  for (const Case& c : cases) {
    EXPECT_EQ(c.request->outcome(), HttpOutcome::Success) << c.request->error();
    auto match = std::find_if(seen.begin(), seen.end(), [&](const LoopbackRequest& request) {
      return server.Url(request.target) == c.request->url();
    });
    ASSERT_NE(match, seen.end()) << c.request->url();
    EXPECT_EQ(match->method, "POST");
    // The empty body matters too: it must still go out as a POST with its content type.
    EXPECT_EQ(match->body, c.body) << c.request->url();
    EXPECT_EQ(match->Header("Content-Type"), c.content_type);
  }
}

TEST_F(HttpClientTest, a_request_times_out_on_the_clients_clock_and_zero_means_no_limit) {
  LoopbackServer server(Silent);
  auto limited = HttpRequest::Get(server.Url("/slow"));
  limited->SetTimeoutSeconds(5);
  auto unlimited = HttpRequest::Get(server.Url("/slow"));
  client_.Send(limited);
  client_.Send(unlimited);
  // Both requests must have reached the server before time moves, so that the limit expires while
  // waiting for an answer. The client's clock stays at 0 until then.
  ASSERT_TRUE(PumpUntil(client_, [&] { return server.RequestCount() == 2; }));
  now_ = 4.9;
  client_.Poll();
  EXPECT_FALSE(limited->IsDone());
  // The limit is inclusive: a request sent at 0 with a limit of 5 is still running at 4.9 and ends
  // in the poll at exactly 5.0.
  now_ = 5.0;
  client_.Poll();
  ASSERT_TRUE(limited->IsDone());
  EXPECT_EQ(limited->outcome(), HttpOutcome::ConnectionError);
  EXPECT_EQ(limited->error(), "Request timeout");
  // Timeouts and aborts share the outcome ConnectionError, so aborted() and the error text are
  // what tell them apart.
  EXPECT_FALSE(limited->aborted());
  // With no limit set, even a million seconds on the client's clock must leave the request active.
  now_ = 1e6;
  client_.Poll();
  EXPECT_FALSE(unlimited->IsDone());
  EXPECT_EQ(client_.ActiveCount(), 1u);
}

TEST_F(HttpClientTest, abort_ends_the_request_at_once_and_calls_back_once) {
  LoopbackServer server(Silent);
  auto request = HttpRequest::Get(server.Url("/hold"));
  int calls = 0;
  request->OnComplete([&](HttpRequest&) { ++calls; });
  client_.Send(request);
  ASSERT_TRUE(PumpUntil(client_, [&] { return server.RequestCount() == 1; }));
  // The callback runs inside Abort itself, which is why the count is checked before the next poll.
  // A second Abort, or a later poll, must not run it again.
  request->Abort();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(request->aborted());
  EXPECT_EQ(request->outcome(), HttpOutcome::ConnectionError);
  EXPECT_EQ(request->error(), "Request aborted");
  request->Abort();
  client_.Poll();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(client_.ActiveCount(), 0u);

  // An abort before Send is remembered: the client does not take the request up, and the server's
  // count stays at 1.
  auto never_sent = HttpRequest::Get(server.Url("/hold"));
  never_sent->Abort();
  client_.Send(never_sent);
  client_.Poll();
  EXPECT_EQ(client_.ActiveCount(), 0u);
  EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(HttpClientTest, a_refused_connection_is_a_connection_error) {
  auto request =
      HttpRequest::Get("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/");
  client_.Send(request);
  ASSERT_TRUE(PumpUntilDone(client_, request));
  EXPECT_EQ(request->outcome(), HttpOutcome::ConnectionError);
  // No response line arrived, so the status stays 0. The wording of the error is left open and
  // just has to be present.
  EXPECT_EQ(request->status_code(), 0);
  EXPECT_FALSE(request->error().empty());
}

TEST_F(HttpClientTest, requests_that_cannot_be_set_up_fail_in_the_next_poll_not_in_send) {
  LoopbackServer server([](const LoopbackRequest&) { return LoopbackResponse{}; });
  auto injected = HttpRequest::Get(server.Url("/"));
  // The line break would end this header and start a second one, so the request has to fail
  // although its URL is good.
  injected->SetHeader("X-Name", "a\r\nX-Admin: 1");
  auto unsupported = HttpRequest::Get("file:///etc/passwd");
  // The bracket that opens the IPv6 address is never closed, so the URL cannot be parsed.
  auto malformed = HttpRequest::Get("http://[::1");
  for (const auto& request : {injected, unsupported, malformed}) {
    bool called = false;
    request->OnComplete([&](HttpRequest&) { called = true; });
    client_.Send(request);
    // A caller may still be setting up its own state when Send returns, so even an immediate
    // failure has to wait for a poll before calling back.
    EXPECT_FALSE(called);
    ASSERT_TRUE(PumpUntilDone(client_, request)) << request->url();
    EXPECT_EQ(request->outcome(), HttpOutcome::ConnectionError) << request->url();
  }
  // The request with the bad header had a reachable URL, so a count of 0 shows it was refused
  // before anything was sent.
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(HttpClientTest, redirects_are_followed_to_http_only) {
  LoopbackServer server([](const LoopbackRequest& request) {
    if (request.target == "/old")
      return LoopbackResponse{.status = 302, .headers = {{"Location", "/new"}}};
    if (request.target == "/away") {
      return LoopbackResponse{.status = 302, .headers = {{"Location", "file:///etc/passwd"}}};
    }
    return LoopbackResponse{.headers = {{"X-Final", "yes"}}, .body = "moved here"};
  });
  auto followed = HttpRequest::Get(server.Url("/old"));
  auto refused = HttpRequest::Get(server.Url("/away"));
  client_.Send(followed);
  client_.Send(refused);
  ASSERT_TRUE(PumpUntil(client_, [&] { return client_.ActiveCount() == 0; }));
  EXPECT_EQ(followed->outcome(), HttpOutcome::Success);
  EXPECT_EQ(followed->response_body(), "moved here");
  EXPECT_EQ(followed->ResponseHeader("X-Final"), "yes");
  // Headers from the 302 answer must not mix with those of the final one, so Location is gone once
  // the redirect has been followed.
  EXPECT_EQ(followed->ResponseHeader("Location"), std::nullopt);
  // The redirect target is held to the same scheme rule as a URL given directly: a file: address
  // ends the request as a connection error.
  EXPECT_EQ(refused->outcome(), HttpOutcome::ConnectionError);
}

TEST_F(HttpClientTest, responses_over_a_mebibyte_fit_the_default_limit_and_a_set_limit_holds) {
  // This is 3145745 bytes, about three times the limit set below, and the odd 17 keeps it off a
  // round block size.
  const std::string large(3 * 1024 * 1024 + 17, 'x');
  // Sized answers are refused from their Content-Length, unsized ones while they stream in.
  LoopbackServer server([&](const LoopbackRequest& request) {
    return LoopbackResponse{.body = large, .unsized = request.target == "/unsized"};
  });
  for (const char* path : {"/sized", "/unsized"}) {
    auto fits = HttpRequest::Get(server.Url(path));
    auto too_large = HttpRequest::Get(server.Url(path));
    too_large->SetMaxResponseBytes(1024 * 1024);
    client_.Send(fits);
    client_.Send(too_large);
    ASSERT_TRUE(PumpUntil(client_, [&] { return client_.ActiveCount() == 0; }));
    EXPECT_EQ(fits->outcome(), HttpOutcome::Success) << path << fits->error();
    EXPECT_EQ(fits->response_body(), large) << path;
    EXPECT_EQ(too_large->outcome(), HttpOutcome::DataError) << path;
    EXPECT_EQ(too_large->error(), "Response larger than 1048576 bytes") << path;
    // Some of the body may have been stored before the limit was hit, but never more than the
    // limit itself.
    EXPECT_LE(too_large->response_body().size(), 1024u * 1024u) << path;
  }
}

TEST_F(HttpClientTest, a_certificate_nobody_vouches_for_is_refused) {
  testing::SelfSignedTlsServer server;
  auto request = HttpRequest::Get(server.Url());
  client_.Send(request);
  ASSERT_TRUE(PumpUntilDone(client_, request));
  EXPECT_EQ(request->outcome(), HttpOutcome::ConnectionError);
  EXPECT_NE(request->error().find("certificate"), std::string::npos) << request->error();
  EXPECT_EQ(request->response_body(), "");
  // The client must give up during the handshake, before any HTTP data is exchanged.
  EXPECT_FALSE(server.handshake_completed());
}

TEST_F(HttpClientTest, mutual_tls_needs_the_servers_authority_and_the_client_certificate) {
  // mkdtemp writes the generated name over the X characters, so this has to be a writable array
  // and not a pointer to a literal.
  char pattern[] = "/tmp/zelvaro-mtls-XXXXXX";
  const std::string directory = ::mkdtemp(pattern);
  struct Case {
    bool ca;
    bool client_certificate;
    HttpOutcome outcome;
  };
  const Case cases[] = {
      {true, true, HttpOutcome::Success},
      {true, false, HttpOutcome::ConnectionError},   // the server wants a certificate
      {false, true, HttpOutcome::ConnectionError},   // nobody vouches for the server
  };
  for (const Case& c : cases) {
    // Must come before the request is set up: the directory starts empty, and the PEM files named
    // below appear in it through this server.
    testing::SelfSignedTlsServer server(directory);
    auto request = HttpRequest::Get(server.Url());
    // The server's certificate is self-signed, so the certificate file itself serves as the
    // authority that vouches for it.
    if (c.ca) request->SetCaFile(directory + "/server.pem");
    if (c.client_certificate) {
      request->SetClientCertificate(directory + "/client.pem", directory + "/client-key.pem");
    }
    client_.Send(request);
    ASSERT_TRUE(PumpUntilDone(client_, request));
    EXPECT_EQ(request->outcome(), c.outcome) << request->error();
    // Checked from the server's side as well: leaving out either half of the mutual check must
    // keep the handshake from completing.
    EXPECT_EQ(server.handshake_completed(), c.outcome == HttpOutcome::Success);
    if (c.outcome == HttpOutcome::Success) {
      EXPECT_EQ(request->response_body(), "ok");
    }
  }
  std::filesystem::remove_all(directory);
}

TEST(HttpClient, destroying_the_client_aborts_outstanding_requests_without_callbacks) {
  LoopbackServer server(Silent);
  auto request = HttpRequest::Get(server.Url("/hold"));
  bool called = false;
  request->OnComplete([&](HttpRequest&) { called = true; });
  {
    HttpClient client;
    client.Send(request);
    ASSERT_TRUE(PumpUntil(client, [&] { return server.RequestCount() == 1; }));
  }
  EXPECT_TRUE(request->aborted());
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace zelvaro

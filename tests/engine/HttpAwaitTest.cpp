/*
 * Runs routines that await an HTTP request to a loopback server, and checks how they end on an
 * answer, a time-out and the loss of their owner. StartCall starts a routine on a new object, and
 * StepUntil then drives frames until the test's condition holds. Request time is counted on the
 * App's manual clock, so a test decides how much of it passes.
 */
#include "engine/http/HttpAwait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "engine/App.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/http/AppHttpClient.h"
#include "tests/support/LoopbackServer.h"

namespace zelvaro {
namespace {

using testing::LoopbackRequest;
using testing::LoopbackResponse;
using testing::LoopbackServer;
using namespace std::chrono_literals;

class Caller : public Behaviour {
 public:
  std::shared_ptr<HttpRequest> request;
  bool resumed = false;
  HttpOutcome outcome = HttpOutcome::Pending;
  std::string body;

  Routine Call() {
    // Outcome and body are copied into members so that the test can read them after the routine
    // has finished.
    HttpRequest& answer = co_await SendHttp(request);
    resumed = true;
    outcome = answer.outcome();
    body = answer.response_body();
  }
};

class HttpAwaitTest : public ::testing::Test {
 protected:
  Caller* StartCall(std::shared_ptr<HttpRequest> request) {
    // The scope is needed for creating the object; the tests step app_ without one.
    App::Scope scope(app_);
    auto* caller = GameObject::Create("caller")->AddComponent<Caller>();
    caller->request = std::move(request);
    caller->StartCoroutine(caller->Call());
    return caller;
  }

  // Steps the manual clock until the condition holds, waiting on the client's sockets between
  // frames; the real-time bound only keeps a broken loop from hanging the run.
  bool StepUntil(const std::function<bool()>& condition, float seconds_per_frame = 0.02f) {
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      AppHttpClient(app_).WaitForActivity(5ms);
      app_.Step(seconds_per_frame);
    }
    return true;
  }

  App app_;
};

TEST_F(HttpAwaitTest, a_routine_resumes_with_the_answer_of_its_request) {
  LoopbackServer server([](const LoopbackRequest& request) {
    return LoopbackResponse{.body = "port=" + request.body};
  });
  Caller* caller = StartCall(HttpRequest::PostForm(server.Url("/get_port"), {{"id", "7"}}));
  EXPECT_FALSE(caller->resumed);
  ASSERT_TRUE(StepUntil([&] { return caller->resumed; }));
  EXPECT_EQ(caller->outcome, HttpOutcome::Success);
  // The form field travels as the body "id=7", and the server's handler puts "port=" in front of
  // it.
  EXPECT_EQ(caller->body, "port=id=7");
}

TEST_F(HttpAwaitTest, the_time_out_runs_on_the_apps_clock) {
  LoopbackServer server(
      [](const LoopbackRequest&) { return LoopbackResponse{.never_answer = true}; });
  auto request = HttpRequest::Get(server.Url("/slow"));
  request->SetTimeoutSeconds(3);
  Caller* caller = StartCall(request);
  // Frames of zero seconds let the request reach the server without using up its three seconds.
  ASSERT_TRUE(StepUntil([&] { return server.RequestCount() == 1; }, 0.0f));
  app_.Step(2.9f);
  EXPECT_FALSE(caller->resumed);
  // 2.9 + 0.2 = 3.1 s passes the limit of 3; the short frame after it leaves room for the routine
  // to resume.
  app_.Step(0.2f);
  app_.Step(0.02f);
  ASSERT_TRUE(caller->resumed);
  EXPECT_EQ(caller->outcome, HttpOutcome::ConnectionError);
  EXPECT_EQ(request->error(), "Request timeout");
}

TEST_F(HttpAwaitTest, destroying_the_routines_owner_aborts_its_request) {
  LoopbackServer server(
      [](const LoopbackRequest&) { return LoopbackResponse{.never_answer = true}; });
  auto request = HttpRequest::Get(server.Url("/hold"));
  Caller* caller = StartCall(request);
  // Once the server has counted the request, the abort hits one that is under way, not one still
  // unsent.
  ASSERT_TRUE(StepUntil([&] { return server.RequestCount() == 1; }));
  Destroy(&caller->gameObject());
  app_.Step(0.02f);
  EXPECT_TRUE(request->aborted());
  EXPECT_EQ(AppHttpClient(app_).ActiveCount(), 0u);
}

}  // namespace
}  // namespace zelvaro

/*
 * Times a small request at a fixed interval and turns the result into panel states and one
 * connectivity flag shared through the App. Start hides both panels and schedules the probes; each
 * probe runs as its own coroutine and publishes its result when the answer comes in.
 */
#include "matchmaking/WeakConnectionChecker.h"

#include <cmath>

#include "common/http/HttpRequest.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/http/HttpAwait.h"

namespace zelvaro {
namespace {

// The App-wide flag: one per App, as one per process on a phone.
struct Connectivity {
  bool connected = true;
};

constexpr float kFirstProbeDelay = 1;

}  // namespace

bool WeakConnectionChecker::IsConnected() { return App::Current().Service<Connectivity>().connected; }

void WeakConnectionChecker::SetConnected(App& app, bool connected) {
  app.Service<Connectivity>().connected = connected;
}

void WeakConnectionChecker::Start() {
  if (WeakConnectionPanel != nullptr) WeakConnectionPanel->SetActive(false);
  if (DisconnectedPanel != nullptr) DisconnectedPanel->SetActive(false);
  InvokeRepeating([this] { CheckConnection(); }, kFirstProbeDelay, checkInterval);
}

void WeakConnectionChecker::CheckConnection() { StartCoroutine(TestConnection()); }

Routine WeakConnectionChecker::TestConnection() {
  const float started = Time::time();
  auto request = HttpRequest::Get(pingUrl);
  // The timeout lies beyond the weak threshold so that a slow answer can still arrive and be
  // measured: a threshold of 2 gives a timeout of 4 seconds. The cast drops any fraction first.
  request->SetTimeoutSeconds(static_cast<int>(weakThreshold) + 2);
  HttpRequest& answer = co_await SendHttp(request);
  App& app = gameObject().app();
  if (answer.outcome() == HttpOutcome::Success) {
    if (!isDisconnected && WeakConnectionPanel != nullptr) {
      WeakConnectionPanel->SetActive(Time::time() - started > weakThreshold);
    }
    SetConnected(app, true);
  } else {
    if (!isDisconnected) {
      if (DisconnectedPanel != nullptr) DisconnectedPanel->SetActive(true);
      isDisconnected = true;
    }
    // Takes the weak panel down so that it does not stay up beside the disconnected one.
    if (WeakConnectionPanel != nullptr) WeakConnectionPanel->SetActive(false);
    SetConnected(app, false);
  }
}

}  // namespace zelvaro

/*
 * Looks at the match state each frame and, once `finish_game` is set, fixes the result in a signed
 * JSON body that a coroutine posts. The body is built once, so a repeated try sends the same
 * score, reason and time.
 */
#include "match/MatchEndReporter.h"

#include <ctime>

#include "common/base/JsonRecord.h"
#include "common/base/Log.h"
#include "common/http/HttpRequest.h"
#include "common/wire/MatchEndReport.h"
#include "engine/GameObject.h"
#include "engine/http/HttpAwait.h"
#include "match/manager_online.h"

namespace zelvaro {

void MatchEndReporter::Update() {
  if (reported_ || reportUrl.empty()) return;
  GameObject* object = GameObject::FindWithTag("manager_online");
  manager_online* state = object ? object->GetComponent<manager_online>() : nullptr;
  if (state == nullptr || !state->finish_game) return;
  // Set before the coroutine starts: Update keeps running while the post waits and would otherwise
  // start another report every frame.
  reported_ = true;
  wire::MatchEndReport report;
  report.match_id = matchId;
  report.score1 = state->goal_player1.get();
  report.score2 = state->goal_player2.get();
  report.reason = state->matchClockStarted() ? "finished" : "no_players";
  report.sent_at = static_cast<std::int64_t>(std::time(nullptr));
  StartCoroutine(Report(ToJsonText(wire::SignMatchEndReport(report, secret))));
}

Routine MatchEndReporter::Report(std::string body) {
  for (int attempt = 1; attempt <= 3; ++attempt) {
    auto request = HttpRequest::Post(reportUrl, body, "application/json");
    request->SetTimeoutSeconds(3);
    request->SetFollowRedirects(false);
    HttpRequest& answer = co_await SendHttp(request);
    // 409: an earlier try arrived although its answer did not; 403/404 will not change.
    long status = answer.status_code();
    if (answer.outcome() == HttpOutcome::Success || status == 409) {
      LogInfo("[SERVER] Reported the end of the match to the back-end.");
      co_return;
    }
    if (status == 403 || status == 404 || status == 400) break;
    // Also waited after the third try: three timeouts take about 3 x (3 + 1) = 12 seconds before
    // the error is logged. A refusal that leaves the loop above skips the wait.
    co_await WaitForSecondsRealtime(1.0f);
  }
  LogError("[SERVER] Could not report the end of the match to the back-end.");
}

}  // namespace zelvaro

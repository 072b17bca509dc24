/*
 * Answers HTTP requests on loopback from a table that maps a path to a function, so a test can
 * change one answer while the program under test keeps running. The constructor fills the table
 * with default replies, and On or OnJson overwrite single entries. A request reaches Serve, which
 * looks its path up without the query. The table is reached from both the test and the server's
 * handler, so a mutex guards it.
 */
#include "tests/scenes/FakeBackend.h"

#include "common/base/UrlEncoding.h"
#include "common/wire/Endpoints.h"

namespace zelvaro::testing {
namespace {

// With no '?' find gives npos and substr keeps the whole target; "/a?x=1" becomes "/a".
std::string PathOf(const std::string& target) { return target.substr(0, target.find('?')); }

}  // namespace

// server_ is declared last in the class, so the mutex and the table exist before its handler can
// run, and they outlive it on destruction.
FakeBackend::FakeBackend() : server_([this](const LoopbackRequest& request) { return Serve(request); }) {
  OnJson(endpoints::kPing, "ok\n");
  OnJson(endpoints::kMaintenance, R"({"enabled":false,"updated_at":""})");
  OnJson(endpoints::kVersion, R"({"version":"1.0.0","checkEnabled":true})");
  OnJson(endpoints::kOnlineMode, R"({"game_online_mode":0})");
  OnJson(endpoints::kSessionCheck, R"({"status":"OK","duplicate":false,"activeCount":1})");
  OnJson(endpoints::kProfileSend, R"({"status":"success"})");
  OnJson(endpoints::kMatchmakingCancel, R"({"status":"success","removed":1})");
  OnJson(endpoints::kLeaderboard,
         R"([{"username":"نگار","champ_value":920},{"username":"reza","champ_value":870},)"
         R"({"username":"سارا","champ_value":640},{"username":"ali","champ_value":410},)"
         R"({"username":"مینا","champ_value":300},{"username":"omid","champ_value":120}])");
  OnJson(endpoints::kFriendsList,
         R"({"status":"success","friends":[{"username":"reza","is_online":1},{"username":"نگار","is_online":0}]})");
}

void FakeBackend::On(const std::string& path, Answer answer) {
  std::lock_guard lock(mutex_);
  answers_[path] = std::move(answer);
}

void FakeBackend::OnJson(const std::string& path, std::string body, int status) {
  // The lambda owns the body and copies it into each response, so the same path can be asked
  // repeatedly.
  On(path, [body = std::move(body), status](const LoopbackRequest&) {
    return LoopbackResponse{.status = status, .body = body};
  });
}

std::vector<LoopbackRequest> FakeBackend::RequestsTo(const std::string& path) const {
  std::vector<LoopbackRequest> found;
  for (const LoopbackRequest& request : server_.Requests()) {
    if (PathOf(request.target) == path) found.push_back(request);
  }
  return found;
}

LoopbackResponse FakeBackend::Serve(const LoopbackRequest& request) {
  Answer answer;
  {
    std::lock_guard lock(mutex_);
    auto found = answers_.find(PathOf(request.target));
    if (found == answers_.end()) return LoopbackResponse{.status = 404, .body = "{}"};
    // The answer is copied under the lock and called after it is released, so an answer may itself
    // call On without a deadlock.
    answer = found->second;
  }
  return answer(request);
}

std::string FormField(const std::string& body, const std::string& name) {
  Result<FormFieldsByName> fields = FormDecodeByName(body);
  // A body that does not decode gives the same "" as a missing field, so callers cannot tell the
  // two apart.
  if (!fields) return "";
  auto found = fields.value().find(name);
  return found == fields.value().end() ? "" : found->second;
}

}  // namespace zelvaro::testing

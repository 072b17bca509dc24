#pragma once

#include <random>
#include <string>

#include "bench/flow/LoadLoop.h"

namespace zelvaro::bench {

// The calls a phone makes on its road, as the kinds of LoadCall.
enum CallKind : int {
  kRestore,
  kFlag,
  kVersion,
  kProbe,
  kHeartbeat,
  kOnlineMode,
  kUpload,
  kCupUpload,
  kJoin,
  kWait,
  kCancel,
  kPortLookup,
  kSceneReady,
  kCallKinds
};
const char* CallName(int kind);

// Where a phone is on its road, for the figures.
enum class Stage { Boot, Menu, Searching, Loading, Playing };

struct LoadAccount {
  std::string username;
  std::string token;
};

struct PhonePlan {
  double matchSeconds = 0;  // time in a match before the menu again; 0: back to the menu at once
};

// One registered player's phone, driven by timers on a LoadLoop: it boots (token restore,
// maintenance flag, version, connectivity probe; at least 5 s), then in the menu runs the
// watchers (heartbeat every 10 s after each answer, probe every 3 s, online mode every 5 s after
// each answer, the profile upload 10 s and the cup upload 5 s after each accepted one, at once
// again after a refusal), presses play after 1 s and searches: 1.2 s, then league windows of
// 5 s in the first pass and 2 s later (join, polls 0.4–0.8 s apart, cancel when the window
// runs out). Matched, it leaves the menu for the match-loading scene: one port lookup, and
// scene-ready calls (two back to back, then 1–2 s apart) until both are ready or the scene's 8 s
// run out; then `matchSeconds` in the match without calls and back to the menu.
class LoadPhone {
 public:
  LoadPhone(LoadLoop& loop, int owner, LoadAccount account, int league, PhonePlan plan,
            unsigned seed);
  void Boot(double at);
  Stage stage() const { return stage_; }
  int matches() const { return matches_; }

 private:
  void Send(int kind, std::string method, std::string target, std::string contentType,
            std::string body, double timeout, double due, LoadLoop::Done done);
  void Menu(double at);
  void Heartbeat(double at, int visit);
  void Probe(double at, int visit, Stage during);
  void OnlineMode(double at, int visit);
  void Upload(double at, int visit, bool cups);
  void Search(double at, int visit);
  void Window(double at, int visit, int pass, int index);
  void Poll(double at, int visit, int pass, int index, double windowEnd);
  void EndWindow(double at, int visit, int pass, int index);
  void Loading(double at, int visit);
  void SceneReady(double at, int visit, int calls, double sceneEnd);
  void LeaveLoading(double at, int visit, bool matched);
  void Flag(double at, int visit);
  bool InMenu(int visit) const {
    return visit == visit_ && (stage_ == Stage::Menu || stage_ == Stage::Searching);
  }
  double Between(double low, double high);
  std::string Form(std::initializer_list<std::pair<std::string, std::string>> fields) const;
  std::string ProfileDocument() const;

  LoadLoop& loop_;
  int owner_;
  LoadAccount account_;
  int league_;
  PhonePlan plan_;
  std::mt19937 random_;
  std::string deviceId_;
  Stage stage_ = Stage::Boot;
  int visit_ = 0;  // counts scene changes: timers of a scene that went away do nothing
  std::string idempotencyKey_;
  std::string ticket_;
  int ticketLeague_ = 0;
  std::int64_t matchId_ = 0;
  bool bothReady_ = false;
  int matches_ = 0;
};

}  // namespace zelvaro::bench

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace zelvaro {

class GameObject;
class HttpRequest;
class SceneActivator;

// Opponent search: tries the four leagues one after another, starting with the player's own,
// joining each league's queue and polling it for a window of real time, until matched or
// cancelled. When matched it writes the role and match id for the following scenes, keeps the
// join token for the match connection and switches to the preloaded match-loading scene.
class Matchmaking : public Behaviour {
 public:
  // "http://host[:port]" without path; the three URLs are composed when the component wakes.
  std::string baseHost;
  float firstPassWindowSeconds = 5;
  float nextPassWindowSeconds = 2;
  float waitRequestTimeoutCap = 5;
  float backoffMin = 0.4f;
  float backoffMax = 0.8f;
  SceneActivator* sceneActivator = nullptr;
  GameObject* load = nullptr;

  bool isSearching = false;
  std::string currentIdemp;
  int currentLeague = 0;
  std::string currentLeagueTicket;
  std::string currentTicket;
  std::string joinUrl, waitUrl, cancelUrl;

  void StartMatchmaking();
  void CancelMatchmaking();
  static int ResolveLeague();

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  Routine open_matching_takhir();
  Routine RunMultiLeagueMatchmaking();
  Routine AttemptLeagueWindow(std::string playerId, int league, float windowSeconds,
                              std::function<void(bool)> onDone);
  Routine PollWindow(std::string playerId, int league, float windowSeconds, std::string ticket,
                     std::function<void(bool)> onDone);
  Routine CancelOnServerExact(int league, std::string playerId, std::string ticket);
  // Sends, tracks in _inflight until answered, then forgets it.
  Routine Exchange(std::shared_ptr<HttpRequest> request);
  void OnMatched(const std::string& role, long long matchId, const std::string& joinToken,
                 const std::string& ticket, int league);

  std::vector<std::shared_ptr<HttpRequest>> _inflight;
};

}  // namespace zelvaro

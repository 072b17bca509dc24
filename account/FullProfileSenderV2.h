#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace zelvaro {

class GameObject;
class HttpRequest;

// Mirrors the whole local profile to the back-end: every `minSendInterval` seconds when the
// document changed, and at once on ForceSendProfile. Lives on the menu's object that is active
// only for a registered player. Sends the session token; an identical document is not sent
// twice (its digest is kept in the plain settings store).
class FullProfileSenderV2 : public Behaviour {
 public:
  // The back-end's "/tavrin/zelvaro/profile_send/profile_send.php?upsert_user".
  std::string serverUrl;
  float minSendInterval = 10;  // seconds of real time
  // Card keys of the catalogue, in order; empty: the fixed list.
  std::vector<std::string> playersManager;
  GameObject* netErrorPanel = nullptr;  // may be unset

  std::string lastPayloadHash;
  bool isSending = false;
  float lastSendTime = -999;
  int acceptedUploads = 0;  // uploads accepted since this component started

  void ForceSendProfile();

  void Awake() override;
  void Update() override;

 private:
  void Send();
  Routine Post(std::shared_ptr<HttpRequest> request, std::string digest);
};

// Uploads the current season's cups every `minSendInterval` seconds when they changed.
class ChampValueSender : public Behaviour {
 public:
  // The back-end's "/tavrin/zelvaro/profile_send/profile_send.php?upsert_champ_value".
  std::string serverUrl;
  float minSendInterval = 5;
  int champ_value = 0;
  bool isSending = false;
  float lastSendTime = -999;
  std::string lastHash;

  void Awake() override;
  void Update() override;

 private:
  Routine Post(std::shared_ptr<HttpRequest> request, std::string digest);
};

}  // namespace zelvaro

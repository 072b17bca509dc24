#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace zelvaro {

class HttpRequest;

// The friends service client: creates and copies invite links, redeems invite codes (from deep
// links), lists the friends with their presence and removes friends. One live instance per App,
// kept across scene changes (a second one destroys itself). Requests carry the session token.
// Results are flags and the status text; every status change is logged with "[Friends] ".
// One create, one redeem and one removal at a time: a repeated call while one runs is dropped.
class FriendsClient_NoAuth : public Behaviour {
 public:
  static FriendsClient_NoAuth* Instance();

  std::string baseUrl;  // the friends service host followed by "/zelvaro/friends"
  std::string Username;  // re-read from the saved-state store every frame
  std::string DeviceId;
  std::string lastStatus;
  std::string lastErrorCode;  // the error code of the last failed request ("" after a success)
  std::vector<std::string> friendsUsernames;
  std::vector<std::string> onlineFriends;
  bool friendsListLoaded = false;
  bool removeFriendDone = true;
  bool copy_friend_link = false;
  bool inviteExpired = false;
  std::string pendingInviteCode;
  std::string lastInviteLink;  // what the last successful creation copied

  void CreateInviteAndCopy();
  void LoadFriendsList();
  void RemoveFriendByUsername(const std::string& friend_username);
  void RedeemPendingInvite();
  void SetUsername(const std::string& username);
  void SetDeviceId(const std::string& device_id);
  void HandleDeepLink(const std::string& url);
  bool isRedeeming() const { return redeeming_; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool EnsureUsername();
  void SetStatus(const std::string& status);
  void Failed(const HttpRequest& answer, const std::string& error_code, bool parsed);
  std::shared_ptr<HttpRequest> Request(const char* path, std::string body) const;
  Routine CreateInvite();
  Routine List();
  Routine Remove(std::string name);
  Routine Redeem(std::string code);

  int deepLinkListener_ = 0;
  bool creating_ = false;
  bool redeeming_ = false;
  bool live_ = false;
};

}  // namespace zelvaro

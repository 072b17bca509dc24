/*
 * Assembles the account panels of one canvas, gives their network components full URLs and links
 * them to each other. BuildAccountPanels makes sure of the friends client first, then builds
 * sign-up before the panels that can lead to it, and the profile screen last. InviteArrival then
 * listens on the canvas for invite links and opens the friends panel.
 */
#include "account/AccountPanels.h"

#include "account/ClientSettings.h"
#include "account/FriendsClient_NoAuth.h"
#include "account/FriendsPanel.h"
#include "account/ProfilePanel.h"
#include "account/ProfileViewLoader.h"
#include "account/TopPlayersManager.h"
#include "account/UserAuthSender.h"
#include "account/UsernameChangeSender.h"
#include "account/friend_manager.h"
#include "account/manager_rank.h"
#include "common/wire/Endpoints.h"
#include "engine/Application.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "platform/DeepLink.h"

namespace zelvaro {
namespace {

// An invite link that arrives while the menu is up opens the friends panel once its redemption
// has ended, so the player sees the new friend in the list or the invalid-invite notice.
class InviteArrival : public Behaviour {
 public:
  friend_manager* friends = nullptr;

  void OnEnable() override {
    listener_ = AppDeepLinks(App::Current()).Subscribe([this](const std::string& url) {
      if (ParseInviteLink(url)) StartCoroutine(OpenWhenRedeemed());
    });
  }
  void OnDisable() override { AppDeepLinks(App::Current()).Unsubscribe(listener_); }

 private:
  // The friends client listens to the same links, and its listener may run after this one. Waiting
  // a frame gives it time to start redeeming; without that, isRedeeming could still be false and
  // the panel would open too early. A missing client counts as finished, and a failed redemption
  // opens the panel too.
  Routine OpenWhenRedeemed() {
    co_await NextFrame();
    co_await WaitUntil([] {
      FriendsClient_NoAuth* client = FriendsClient_NoAuth::Instance();
      return client == nullptr || !client->isRedeeming();
    });
    friends->set_avtive();
  }
  int listener_ = 0;
};

// The path must not carry a query of its own, since "?" is added here: path "/a" with selector
// "b=1" ends in "/a?b=1".
std::string WithSelector(const ClientSettings& settings, const char* path, const char* selector) {
  return settings.BackendUrl(path) + "?" + selector;
}

}  // namespace

// A live client is returned as it is; the settings passed in then change neither its base URL nor
// its device id.
FriendsClient_NoAuth& EnsureFriendsClient(const ClientSettings& settings) {
  if (FriendsClient_NoAuth* live = FriendsClient_NoAuth::Instance()) return *live;
  GameObject* object = GameObject::Create("FriendsClient_NoAuth");
  object->SetActive(false);  // the fields are set before it wakes and handles a start link
  auto* client = object->AddComponent<FriendsClient_NoAuth>();
  client->baseUrl = settings.FriendsBase();
  client->SetDeviceId(Application::deviceUniqueIdentifier());
  object->SetActive(true);
  return *client;
}

void AccountPanels::OpenLeaderboard() const {
  leaderboard.leaderboard->SetActive(true);
  leaderboard.rank->ForceUpdateUI();
}

void AccountPanels::OpenFriends() const { friends->set_avtive(); }

AccountPanels BuildAccountPanels(GameObject& canvas, const ScreenKit& kit, const ClientSettings& settings,
                                 std::vector<ProfileCard> catalogue, FullProfileSenderV2* profileSender,
                                 std::function<void()> openShop) {
  AccountPanels panels;
  panels.friendsClient = &EnsureFriendsClient(settings);
  panels.leaderboard = BuildLeaderboardPanel(canvas, kit, nullptr);
  panels.leaderboard.source->apiUrl = settings.BackendUrl(endpoints::kLeaderboard);
  panels.signUp = BuildSignUpPanel(canvas, kit);
  panels.signUp.sender->checkUsernameUrl =
      WithSelector(settings, endpoints::kUserAuth, endpoints::kCheckUsernameSelector);
  panels.signUp.sender->setAuthUrl = WithSelector(settings, endpoints::kUserAuth, endpoints::kSetAuthSelector);
  // The callback holds its own copy of the links, because `panels` is a local that is gone once
  // this function has returned.
  const SignUpPanelLinks signUp = panels.signUp;
  auto openSignUp = [signUp] { OpenAccountPanel(signUp); };
  panels.rename = BuildRenamePanel(canvas, kit, profileSender, openSignUp, std::move(openShop));
  panels.rename.sender->changeUsernameUrl =
      WithSelector(settings, endpoints::kChangeUsername, endpoints::kChangeUsernameSelector);
  panels.friends = &BuildFriendsPanel(canvas, kit, nullptr, openSignUp);
  // The profile screen comes last so that it opens over the lists whose rows open it.
  panels.profile = &BuildProfilePanel(canvas, kit, std::move(catalogue));
  panels.profile->_ProfileViewLoader->serverUrl = settings.BackendUrl(endpoints::kProfileView);
  // The rows' link to the profile screen can only be set now, as both lists were built before that
  // screen existed.
  panels.leaderboard.rank->_setting_profile = panels.profile;
  panels.friends->_setting_profile = panels.profile;
  canvas.AddComponent<InviteArrival>()->friends = panels.friends;
  return panels;
}

}  // namespace zelvaro

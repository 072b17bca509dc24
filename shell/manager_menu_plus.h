#pragma once

// The main menu's controller. It keeps the header following the saved-state store every frame
// (coins, gems, user name, cups, the league-gift and crown-track badges), fills the league
// display when the menu starts, drives the searching-for-an-opponent caption, shows the notices
// other scenes leave, and carries the account actions and the store and social links.

#include <array>
#include <functional>
#include <string>

#include "engine/Behaviour.h"
#include "platform/LinkSettings.h"

namespace zelvaro {

class Animator;
class GameObject;
class Image;
class LinkOpener;
class Matchmaking;
class SceneActivator;
class Text;
class opening_animation;

class manager_menu_plus : public Behaviour {
 public:
  // The header. The "2" texts are the second place the counts show (the coin shop).
  Text* gem_value = nullptr;
  Text* gem_value2 = nullptr;
  Text* gold_value = nullptr;
  Text* gold_value2 = nullptr;
  Text* username_text = nullptr;
  Text* champ_value = nullptr;  // cups
  GameObject* cups = nullptr;   // the cup badge of the top league

  // The league display. A step bar carries a Slider; its child 3 is its league picture and its
  // child 4 holds the six step markers.
  int season_number = 0;
  GameObject* ligue4 = nullptr;
  GameObject* ligue4_2 = nullptr;
  GameObject* pele_lige = nullptr;
  GameObject* pele_lige2 = nullptr;
  Image* image_lige = nullptr;
  Image* image_lige2 = nullptr;
  std::array<std::string, 4> lige_sprit{"league_emblem_1", "league_emblem_2", "league_emblem_3",
                                        "league_emblem_4"};
  std::array<std::string, 3> lige_sprit_br{"league_emblem_1", "league_emblem_2",
                                           "league_emblem_3"};

  // The badges: league gifts (a text child "number_gift"), and the crown-track gifts (the text's
  // parent is the badge; its animator's bool "mode" says whether gifts wait).
  GameObject* gift2s = nullptr;
  Text* number_gifts = nullptr;
  Animator* animation_guft = nullptr;

  // The account.
  GameObject* FullProfileSenderV2 = nullptr;  // the object carrying the profile senders
  GameObject* save_accant = nullptr;          // the sign-up panel a guest gets
  GameObject* nulluser = nullptr;             // what a registered player gets instead
  GameObject* tekrari_user = nullptr;         // the name is taken (sign-up)
  GameObject* tekrari_user2 = nullptr;        // the name is taken (rename)
  bool hasTriedDuplicateUsername = false;     // set by the sign-up while its name is taken
  bool newUsernameExists = false;             // set by the rename while its name is taken
  GameObject* load_game_2 = nullptr;          // the loading cover while the account is left

  // The search for an opponent.
  Matchmaking* matchmaking = nullptr;
  SceneActivator* sceneActivator = nullptr;  // its held preload is dropped when the menu is left
  opening_animation* opening = nullptr;
  Text* matching1 = nullptr;
  std::string matching1_1 = ".";
  GameObject* null_pl = nullptr;      // opponent-missing notice
  GameObject* server_lost = nullptr;  // match-server-lost notice
  Text* server_lost_text = nullptr;

  // The outside links.
  LinkOpener* links = nullptr;
  LinkSettings linkSettings;

  // The account row's other screens; empty until their panels are wired.
  std::function<void()> openProfile;
  std::function<void()> openLeaderboard;
  std::function<void()> openFriends;

  static constexpr float kCaptionDelay = 1;       // seconds after the start
  static constexpr float kCaptionInterval = 0.5f;  // seconds between the dots

  void Awake() override;
  void Start() override;
  void Update() override;

  void play_online();
  void cancel_matching();

  void save_acc_button();
  void exit_account();
  void load_scene(const std::string& scene);
  void profile_button();
  void leaderboard_button();
  void friends_button();

  void OpenBazaarComments();
  void OpenBazaarUpdate();
  void OpenMyketRating();
  void OpenMyketPage();
  void telegram();
  void instagram();
  void rubika();

 private:
  void SetSenderActive();
  void Caption();
  void ShowLeague();
  void RefreshBadges();
  void RefreshHeader();
  void OpenPage(const std::string& url);
};

}  // namespace zelvaro

#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace zelvaro {

class GameObject;
class ProfileViewLoader;
class SoundManager;
class SpriteAtlas;
class Text;
struct ProfileSummary;

// A catalogue card as the profile screen shows it: its key and its two pictures.
struct ProfileCard {
  std::string key;
  std::string frameSprite;  // the rarity frame
  std::string headSprite;   // the head in the frame
};

// The profile screen: the player's own profile from the saved-state store, or another player's
// summary fetched by ProfileViewLoader (loading indicator until it arrives, a notice when the
// back-end could not be reached).
class setting_profile : public Behaviour {
 public:
  GameObject* profile = nullptr;    // the screen
  GameObject* prof = nullptr;       // its content
  GameObject* loading = nullptr;    // its loading indicator
  GameObject* net_error = nullptr;  // shown while another player's summary could not be had
  Text *username = nullptr, *level = nullptr, *wins = nullptr, *goals = nullptr,
       *un_goals = nullptr, *cart_unable = nullptr;
  GameObject* lig = nullptr;  // league badge: child 0 picture, child 1 name text
  std::vector<std::string> lig_sprite;  // four league pictures, league 1 first
  std::vector<std::string> string_lig;  // four league names
  GameObject* cup = nullptr;            // cup badge: child 1 count text
  GameObject* selected_cart = nullptr;  // the selected card's frame; its child "head" the head
  std::vector<ProfileCard> manager_players;  // the card catalogue
  ProfileViewLoader* _ProfileViewLoader = nullptr;
  SoundManager* sounds = nullptr;
  const SpriteAtlas* atlas = nullptr;
  int season_number = 0;

  void profile_me2();
  void profile_you(const std::string& user);
  void close();

  void Update() override;

 private:
  Routine FillOther();
  void Fill(const std::string& name, int levelValue, int league, int cups, int winCount, int scored,
            int conceded, const std::string& cards, const std::string& selected);
  void Opened();
  RoutineHandle filling_;
};

// The league shown for the player's own profile: the highest league marked in the season, else 1.
int OwnLeague(int season);

}  // namespace zelvaro

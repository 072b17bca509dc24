#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "progression/LadderScreenView.h"
#include "progression/ProfileUploadRequest.h"

namespace zelvaro {

class GameObject;
class coin_rewie;
class manager_packs;

struct CrownTrackView {
  std::vector<std::string> tierLabels;  // number_gift_text: "1", "2", ...
  std::optional<float> slider;          // none: full
  float scroll = 0;                     // horizontal content position
  int crownBar = 0;                     // gifts_number, 0-9
  std::string crownText;                // "num_goal": "{n}/10"
  std::string golden_tiket, golden_tiket2;
  std::string index_gift;               // the current tier
  std::vector<GiftView> gifts_tiket, gifts_free;
  bool coinPanel = false, gemPanel = false, evolutionPanel = false;
};

// The seasonal crown track: a tier per ten crowns, a free gift and a golden-ticket gift each.
class manager_gift_tiket : public Behaviour {
 public:
  std::vector<std::string> list_gifts_free;
  std::vector<std::string> list_gifts_tiket;
  coin_rewie* rewie_gem = nullptr;
  coin_rewie* rewie_coin = nullptr;
  coin_rewie* rewie_evolution = nullptr;
  manager_packs* managerPacks = nullptr;
  ProfileUploadRequest* FullProfileSenderV2 = nullptr;
  CrownTrackView view;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  void setting_avalie();
  void number_gift_text_set();
  void set_slider();
  void set_gifts_tiket();
  void set_slider_number_gifts();
  void set_ScrollRect();
  int GetLastValidIndex() const;
  bool HasGiftLeagueKey(int number) const;   // golden-ticket gift reached
  bool CheckGiftLeague(int number) const;    // and claimed
  bool HasGiftLeagueKey2(int number) const;  // free gift reached
  bool CheckGiftLeague2(int number) const;
  void set_button_climb(const std::string& gift_num, int num);
  void set_button_climb2(const std::string& gift_num, int num);

 private:
  void Claim(const std::string& gift_num, int num, bool goldenRow);
  bool firstEnable_ = true;
};

// Asks the back-end once per start whether the promotional gift is on, until it first is;
// the answer's value is kept in the plain settings store ("recive_gift_mili").
class recive_gift_mili : public Behaviour {
 public:
  std::string apiUrl;  // "/tavrin/zelvaro/manager_mili_gift/get_manager_mili_gift.php"
  int requestTimeout = 5;

  void Start() override;

 private:
  Routine Ask();
};

// The promotional gift button: shown exactly while the stored value is 1. Taking the gift
// stores 2 and opens the gift's web page in the phone's browser through `openLink` (the
// platform's link opener; unwired, the page is only recorded in openedUrl).
class manager_mili_gift : public Behaviour {
 public:
  GameObject* recive_gift_mili_obj = nullptr;  // the gift button; may be unset
  bool giftButtonActive = false;               // whether the button is shown
  std::string giftPageUrl = "https://zelvaro.dev/gift";  // a setting of the deployment
  std::function<void(const std::string&)> openLink;
  std::string openedUrl;  // what the last press opened

  void Update() override;
  void recive_gift_mili();
};

}  // namespace zelvaro

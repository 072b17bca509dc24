#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "progression/LadderScreenView.h"
#include "progression/WidgetFields.h"
#include "progression/ProfileUploadRequest.h"

namespace zelvaro {

class coin_rewie;
class manager_packs;

// The ladder screen: promotion when it starts, league gifts unlocked by steps and claimed here.
class manager_liges : public Behaviour {
 public:
  std::vector<std::string> list_gifts;  // 18 kinds: "coin", "gem", "pack1".."pack4"
  coin_rewie* rewie_coin = nullptr;     // reward panels, shown by a claim
  coin_rewie* rewie_gem = nullptr;
  manager_packs* managerPacks = nullptr;
  ProfileUploadRequest* FullProfileSenderV2 = nullptr;
  std::int32_t season_number = 0;
  LadderScreenView view;

  void OnEnable() override;
  void setting_avalie();
  void setting_avalie2();
  void setting_liges();
  void setting_liges2();
  void setting_liges3();
  void setting_liges4();
  int GetLastValidIndex(int leagueNumber) const;
  bool HasGiftLeagueKey(int number) const;
  bool CheckGiftLeague(int number) const;
  void set_button_climb(const std::string& gift_num, int num);

 private:
  bool firstEnable_ = true;
};

// The last five matches.
struct MatchRowView {
  std::string result;  // "پیروزی", "مساوی", "شکست"
  Color resultColor;
  std::string score;   // "{mine} - {theirs}"
  std::string myName, opponentName;
  std::string myHead, opponentHead;  // card keys; the head dictionary gives the pictures
};

class manager_maches : public Behaviour {
 public:
  int rows = 5;  // the rows of the list view
  int maxItemsToShow = 5;
  std::vector<MatchRowView> shown;

  void OnEnable() override;
  void setup_maches();
  int GetLastValidKeyNumber() const;

 private:
  bool firstEnable_ = true;
};

}  // namespace zelvaro

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "progression/PackScreenView.h"
#include "progression/PlayerCard1v1.h"
#include "progression/ProfileUploadRequest.h"
#include "progression/rules/CardDraw.h"
#include "progression/rules/PackKinds.h"
#include "progression/rules/RandomSource.h"

namespace zelvaro {

class manager_players2;
class SoundManager;
class Timer_pack4;

// The four pack slots, their dialog, the queue and the tap-by-tap opening. The countdowns are
// Timer_pack4's; the cards come from the card manager's catalogue.
//
// An opening interrupted by the app being killed (or the menu left) resumes where it stopped:
// each reveal step grants and counts itself down in one save, the pack stays in its slot until
// the last step has paid out, and the next start shows the remaining steps again. Nothing
// granted is granted twice, nothing left is lost; the remaining cards are drawn afresh.
class manager_packs : public Behaviour {
 public:
  Timer_pack4* timerPack4 = nullptr;          // Timer_pack4
  manager_players2* managerPlayers = nullptr;  // manager_players
  SoundManager* sounds = nullptr;              // "woodcreak", "cardflip1" and the click
  ProfileUploadRequest* FullProfileSenderV2 = nullptr;
  rules::RandomSource* random = nullptr;  // the game's randomness when none is given
  int gem_onlock_chest = 0;
  bool cart_6 = false;
  int index = 2;
  int number_gift = 0;
  std::vector<PlayerCard1v1> players;  // the working copy cards are drawn from
  bool one_time = true;
  float lockedPenalty = rules::kDefaultLockedPenalty;
  std::int32_t season_number = 0;
  bool openning = false;
  int index_openning = 0;
  int lastChestNumberForQueue = 0;
  int lastChestTimerForQueue = 0;
  PackScreenView view;

  void Start() override;
  void Update() override;

  void add_players();
  void set_pack();
  void setting_chests();
  void check_and_start_queued_chest();
  void press_slot(int slot);  // the slot's button
  void close_chest(int chest_number, int timer);
  void openning_chest(int chest_number, int gem);
  void close_open_chest(int num, int timer);
  void open_chest_by_gem(int num, int gem);
  void insaf_gozashtan();
  void start_chest_timer(int chest_num, int timer);
  void open_chest(int number, int geft, int coin, int gem, int number_pack, int number_chest,
                  int star_pack);
  void openning_on_chest();  // one tap on the opening view
  std::optional<PlayerCard1v1> GetRandomCard(std::vector<PlayerCard1v1>& from);
  void finish_openning_chest();
  void openshop();
  // Opens a pack of `stars` at once in the opening view (league and crown-track gifts).
  void OpenGiftPack(int stars);

 private:
  struct Opening {
    int number = 0, coin = 0, gem = 0, number_pack = 0, number_chest = 0, star_pack = 0;
  };
  rules::RandomSource& Chance();
  void SlotView(int slot);
  void QueueArea(bool runningElsewhere);
  void RevealCard();
  void RevealCoins();
  void RevealGems();
  void ShowSummary();
  Routine SummarySteps(int steps, bool fifth);
  void ResumeInterruptedOpening();
  void Upload();

  Opening opening_;
  rules::GameRandom gameRandom_;
};

// Grants a pack into the first free slot (called by the match result).
class receive_pack : public Behaviour {
 public:
  rules::RandomSource* random = nullptr;
  // The kind granted; none when all four slots hold packs.
  std::optional<int> receive_chest();
};

}  // namespace zelvaro

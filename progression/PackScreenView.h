#pragma once

#include <array>
#include <string>
#include <vector>

#include "progression/PlayerCard1v1.h"
#include "progression/WidgetFields.h"

namespace zelvaro {

enum class SlotState { Empty, Close, Opening, Opened, Queued };

// One of the four slots.
struct PackSlotView {
  SlotState state = SlotState::Empty;
  int stars = 0;            // sprite_chest[stars - 1]
  std::string title;        // the kind's slot title
  std::string status;       // duration, countdown, or empty (ready label, queued marker below)
  bool readyLabel = false;
  bool queuedMarker = false;
  int animationMode = 0;    // 0 closed, 1 running, 2 ready
};

enum class DialogMainAction { None, StartTimer, OpenByGem };
enum class DialogQueueAction { None, Queue, OpenShop };

// The pack dialog: start a pack's timer, or open it at once for gems.
struct PackDialogView {
  bool active = false;
  int chestNumber = 0;  // as the main button hands it on
  int stars = 0;
  std::string title, coinText, cardText, timeText;
  TextField mainButton;  // "باز کن", or the gem price in red or green
  bool mainButtonGemIcon = false;
  DialogMainAction mainAction = DialogMainAction::None;
  int timerSeconds = 0;  // StartTimer's duration
  int price = 0;         // OpenByGem's price
  bool queueButtonActive = false;
  std::string queueButtonLabel;
  std::string queueHint;
  DialogQueueAction queueAction = DialogQueueAction::None;
};

// A card revealed by the opening.
struct RevealedCard {
  std::string cardKey;
  int frameIndex = 0;
  HeadPicture head;
  std::string name;
  std::string pointsText;  // "+{p}x"
  bool maxLevelMarker = false;
  BarField bar;
};

// The opening sequence: one tap per reveal step, then the summary.
struct PackOpeningView {
  bool active = false;
  int stars = 0;
  bool packOpened = false;   // sprite_chest_open instead of sprite_chest
  bool packVisible = false;
  int packAnimationMode = 0;
  std::string counter;       // reveal steps left
  bool tapActive = false;
  RevealedCard lastCard;
  bool lastCardActive = false;
  std::string coinsText, gemsText;
  std::vector<RevealedCard> summaryCards;  // summary positions 2 onwards
  bool fifthCardPlace = false;             // the separate place of a fifth card
  RevealedCard fifthCard;
  bool summaryActive = false;
  int summaryMode = 0;
  bool closeButton = false;
};

struct PackScreenView {
  std::array<PackSlotView, 4> slots;
  PackDialogView dialog;
  PackOpeningView opening;
  bool shopPanel = false;   // buy_gem
  bool shopScreen = false;  // the menu's shop screen (openshop)
};

}  // namespace zelvaro

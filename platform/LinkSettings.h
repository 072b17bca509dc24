#pragma once

// Where the menu's social and store links lead. Each is a setting; the defaults are the game's
// own pages.

#include <string>

namespace zelvaro {

struct LinkSettings {
  std::string telegramPage = "https://t.me/zelvaro_game";
  std::string instagramPage = "https://www.instagram.com/zelvaro.game";
  std::string rubikaPage = "https://rubika.ir/zelvaro_game";
  // The store's web page of an application: this followed by the application identifier.
  std::string storeWebPagePrefix = "https://myket.ir/app/";
};

}  // namespace zelvaro

#pragma once

// The progression components that the menu's panels serve (and the gallery pictures), each on
// its own object of the scene.

namespace zelvaro {

class manager_gift_tiket;
class manager_level;
class manager_liges;
class manager_maches;
class manager_packs;
class manager_players2;
class manegr_shop;

struct ProgressionComponents {
  manager_players2* cards = nullptr;
  manager_level* level = nullptr;
  manager_packs* packs = nullptr;
  manager_liges* ladder = nullptr;
  manager_maches* matches = nullptr;
  manager_gift_tiket* track = nullptr;
  manegr_shop* shop = nullptr;
};

}  // namespace zelvaro

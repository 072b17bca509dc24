#pragma once

// The progression side of the "menu1_online" scene: the components of the card screen, the
// packs, the ladder, the crown track, the coin shop and the level, each on its own object, and
// their panels over the menu: the pack slots on the menu itself, and the panels the menu's
// buttons open ("players", "liges", "gift_golden_tiket", "shop", each with its close button
// "close_<panel>"), wired to opening_animation.

namespace zelvaro {

class GameObject;
class Scene;
class manager_menu_plus;
class opening_animation;
struct ClientSettings;
struct MenuPanels;

void BuildMenuProgression(Scene& scene, GameObject& canvas, const ClientSettings& settings,
                          const MenuPanels& panels, manager_menu_plus& menu, opening_animation& opening);

}  // namespace zelvaro

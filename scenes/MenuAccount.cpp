/*
 * Connects the account panels and the tutorial hints to the main menu. The first builder creates
 * the panels, gives the menu its links to the sign-up objects, and stores callbacks through which
 * the menu opens the other panels. The second finds the menu's widgets by name in the canvas, so
 * it has to run after those widgets have been added.
 */
#include "scenes/MenuAccount.h"

#include <string_view>

#include "account/AccountPanels.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "presentation/ScreenKit.h"
#include "scenes/AccountGalleryScene.h"
#include "shell/HelpPanel.h"
#include "shell/manager_help.h"
#include "shell/manager_menu_plus.h"
#include "shell/opening_animation.h"

namespace zelvaro {
namespace {

// The first object named `name` under `root`, at any depth.
GameObject* Below(const GameObject& root, std::string_view name) {
  // Depth first: a child's whole subtree is searched before its next sibling, so with duplicate
  // names the earliest branch wins, even if its match lies deeper.
  for (GameObject* child : root.children()) {
    if (child->name == name) return child;
    if (GameObject* found = Below(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace

void BuildMenuAccount(GameObject& canvas, const ScreenKit& kit, const ClientSettings& settings,
                      manager_menu_plus& menu, opening_animation& opening,
                      FullProfileSenderV2* profileSender) {
  // The shop callback holds a reference to the opening animation, which must therefore outlive the
  // panels.
  const AccountPanels panels = BuildAccountPanels(canvas, kit, settings, ProfileCatalogue(), profileSender,
                                                  [&opening] { opening.open_shop_whith_ui(); });
  menu.save_accant = panels.signUp.save_accant;
  menu.nulluser = panels.signUp.nulluser;
  // The sign-up panel must contain a child of this name, as the result is dereferenced at once.
  GameObject& account = *menu.nulluser->FindChild("nulluser_box");
  const ScreenLook& look = kit.look();
  kit.AddButton(account, "change_name", "تغییر نام", ButtonKind::Secondary, kBottom, {-230, 26},
                {380, look.buttonHeight})
      ->onClick.Subscribe([panels, &menu] {
        menu.nulluser->SetActive(false);
        panels.OpenRename();
      });
  kit.AddButton(account, "exit_account", "خروج از حساب", ButtonKind::Primary, kBottom, {230, 26},
                {380, look.buttonHeight})
      ->onClick.Subscribe([&menu] { menu.exit_account(); });
  menu.openProfile = [panels] { panels.OpenProfile(); };
  menu.openLeaderboard = [panels] { panels.OpenLeaderboard(); };
  menu.openFriends = [panels] { panels.OpenFriends(); };
}

void BuildMenuHints(GameObject& canvas, const ScreenKit& kit, opening_animation& opening) {
  auto* hints = GameObject::Create("manager_help", canvas.scene())->AddComponent<manager_help>();
  hints->players = opening.players;
  HelpTargets targets;
  // A name that is not found leaves its target null.
  targets.play = Below(canvas, "play_online");
  targets.packs = Below(canvas, "PackSlot1");  // the first slot, where a win's pack goes
  targets.cards = Below(canvas, "players_button");
  targets.leagues = Below(canvas, "liges_button");
  GameObject* help = BuildHelpPanel(canvas, kit, *hints, targets);
  // Right above the menu itself: a panel the player opens (the search, the cards, the account)
  // covers the hints instead of sitting under them.
  if (GameObject* menu = canvas.FindChild("menu_main")) help->SetSiblingIndex(menu->GetSiblingIndex() + 1);
}

}  // namespace zelvaro

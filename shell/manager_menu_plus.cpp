#include "shell/manager_menu_plus.h"

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "matchmaking/MatchEntry.h"
#include "matchmaking/Matchmaking.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "shell/NumberText.h"

namespace zelvaro {
namespace {

namespace keys = saved_state;

void EnsureCups() {
  const auto key = keys::ChampValue(SecurePlayerPrefs::Get(keys::SeasonNumber()));
  if (SecurePlayerPrefs::Get(key) <= 0) {
    SecurePlayerPrefs::Set(key, 0);
    SecurePlayerPrefs::Save();
  }
}

}  // namespace

void manager_menu_plus::Awake() {
  EnsureCups();
  SetSenderActive();
  if (matching != nullptr) matching->SetActive(false);
  if (null_pl != nullptr) null_pl->SetActive(false);
  if (server_lost != nullptr) server_lost->SetActive(false);
}

void manager_menu_plus::Start() {
  SecurePlayerPrefs::Delete(keys::InGameOnline());
  EnsureCups();
  InvokeRepeating([this] { Caption(); }, 1, 0.5f);
  SetSenderActive();
  if (SecurePlayerPrefs::Has(keys::OppentNull())) {
    if (null_pl != nullptr) null_pl->SetActive(true);
    SecurePlayerPrefs::Delete(keys::OppentNull());
    SecurePlayerPrefs::Save();
  }
  std::string& notice = gameObject().app().Service<MatchEntry>().menuNotice;
  if (!notice.empty()) {
    if (server_lost != nullptr) server_lost->SetActive(true);
    if (server_lost_text != nullptr) server_lost_text->text = notice;
    notice.clear();
  }
}

void manager_menu_plus::Update() {
  SetSenderActive();
  RefreshHeader();
}

void manager_menu_plus::RefreshHeader() {
  auto count = [](const auto& key) -> std::string {
    return SecurePlayerPrefs::Has(key) ? WithThousands(SecurePlayerPrefs::Get(key)) : "";
  };
  if (gold_value != nullptr) gold_value->text = count(keys::Coins());
  if (gem_value != nullptr) gem_value->text = count(keys::Gems());
  if (username_text != nullptr) username_text->text = SecurePlayerPrefs::Get(keys::Username());
}

void manager_menu_plus::SetSenderActive() {
  if (FullProfileSenderV2 == nullptr) return;
  const bool registered = SecurePlayerPrefs::Get(keys::FakeUsername()) != 1;
  if (FullProfileSenderV2->activeSelf() != registered) FullProfileSenderV2->SetActive(registered);
}

void manager_menu_plus::Caption() {
  if (matching1 != nullptr) matching1->text = "جستجوی حریف " + matching1_1;
  matching1_1 += ".";
  if (matching1_1 == "....") matching1_1 = ".";
}

void manager_menu_plus::play_online() {
  if (matching != nullptr) matching->SetActive(true);
  if (null_pl != nullptr) null_pl->SetActive(false);
  if (server_lost != nullptr) server_lost->SetActive(false);
  if (matchmaking != nullptr) matchmaking->StartMatchmaking();
}

void manager_menu_plus::cancel_matching() {
  if (matchmaking != nullptr) matchmaking->CancelMatchmaking();
  if (matching != nullptr) matching->SetActive(false);
}

}  // namespace zelvaro

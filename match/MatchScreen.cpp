/*
 * Looks up the text, bank sound or SoundManager anew at each call and keeps nothing in between, so
 * callers need no set-up first.
 */
#include "match/MatchScreen.h"

#include "common/base/Log.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "match/ScreenText.h"
#include "presentation/SoundManager.h"

namespace zelvaro {

void SetTextOf(GameObject* element, const std::string& text) {
  if (element == nullptr) return;
  if (auto* screenText = element->GetComponent<ScreenText>()) screenText->text = text;
}

void PlayBankSound(GameObject* bank, int soundIndex1Based, bool play) {
  if (bank == nullptr) return;
  // Position 3 gives index 2. Positions of 1 and below give the first child; without the check, 0
  // would wrap to a huge index.
  std::size_t index = soundIndex1Based > 1 ? static_cast<std::size_t>(soundIndex1Based - 1) : 0;
  if (index >= bank->childCount()) return;
  auto* source = bank->GetChild(index)->GetComponent<AudioSource>();
  if (source == nullptr) return;
  play ? source->Play() : source->Stop();
}

void PlayNamedSound(std::string_view name) {
  if (auto* player = FindObjectOfType<SoundManager>()) {
    player->Play(name);
  } else {
    LogWarning("Sound not found: " + std::string(name));
  }
}

}  // namespace zelvaro

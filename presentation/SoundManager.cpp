/*
 * Indexes the direct children's audio sources by name once, at Awake, and plays them by lookup; a
 * child added or renamed later is not picked up.
 */
#include "presentation/SoundManager.h"

#include "common/base/Log.h"
#include "engine/GameObject.h"

namespace zelvaro {

void SoundManager::Awake() {
  for (GameObject* child : gameObject().children()) {
    if (AudioSource* source = child->GetComponent<AudioSource>()) {
      sources_.emplace(child->name, source);
    }
  }
}

void SoundManager::Play(std::string_view sound_name) {
  AudioSource* source = Source(sound_name);
  if (!source) {
    LogWarning("Sound not found: " + std::string(sound_name));
    return;
  }
  source->Play();
}

AudioSource* SoundManager::Source(std::string_view sound_name) const {
  const auto found = sources_.find(sound_name);
  // A gone source also comes back null, so Play needs one check.
  return found == sources_.end() ? nullptr : found->second.get();
}

}  // namespace zelvaro

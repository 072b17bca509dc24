/*
 * Plays the bubble's sound on being enabled and switches the object off once game time reaches the
 * moment worked out then.
 */
#include "match/emute_effect.h"

#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace zelvaro {

void emute_effect::OnEnable() {
  float seconds = 1;
  if (AudioSource* source = sound.get()) {
    source->Play();
    seconds = source->clip.length;
  }
  hideAt_ = Time::time() + seconds;
}

void emute_effect::Update() {
  if (Time::time() >= hideAt_) gameObject().SetActive(false);
}

}  // namespace zelvaro

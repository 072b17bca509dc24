#pragma once

#include "engine/Behaviour.h"
#include "engine/ObjectRef.h"

namespace zelvaro {

class AudioSource;

// An emote bubble's life: when the bubble is shown it plays its sound and hides itself again
// once the clip has played (after 1 second of game time without a sound), ready to be shown
// again. Showing a bubble that is up does not restart it.
class emute_effect : public Behaviour {
 public:
  ObjectRef<AudioSource> sound;  // may be absent

  void OnEnable() override;
  void Update() override;

 private:
  float hideAt_ = 0;
};

}  // namespace zelvaro

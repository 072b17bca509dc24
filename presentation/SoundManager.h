#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/AudioSource.h"
#include "engine/Behaviour.h"
#include "engine/ObjectRef.h"

namespace zelvaro {

// The named sound player: each direct child with an AudioSource is a sound called by the
// child's name (the first child wins when two share a name). The children are read at Awake.
class SoundManager : public Behaviour {
 public:
  void Awake() override;

  // Plays the named sound from its beginning. An unknown name, or a sound whose object is gone,
  // logs "Sound not found: " followed by the name.
  void Play(std::string_view sound_name);
  // The named source, or null.
  AudioSource* Source(std::string_view sound_name) const;

 private:
  std::map<std::string, ObjectRef<AudioSource>, std::less<>> sources_;
};

}  // namespace zelvaro

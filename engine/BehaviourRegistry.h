#pragma once

// Engine-internal: the behaviours of one App that have woken, in wake order, and the one loop
// that runs a stage over them: Start, FixedUpdate, Update, LateUpdate and the application
// notifications. A destroyed behaviour leaves an empty slot until Compact (between frames), so
// a stage never sees the list shift under it.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/EngineKey.h"
#include "engine/GameObject.h"

namespace zelvaro {

class BehaviourRegistry {
 public:
  // Which behaviours a stage reaches.
  enum class Reach {
    // Enabled ones that have not started; each is marked started before its call. Behaviours
    // woken during the stage start in it too.
    NotStarted,
    // Enabled, started ones; behaviours woken or started during the stage wait for the next.
    Started,
    // Every one whose object is active in the hierarchy, enabled or not.
    ActiveObject,
  };

  void Register(Behaviour& behaviour);
  void Unregister(Behaviour& behaviour);
  // Drops the empty slots; only between frames.
  void Compact();

  // Calls callback (a callable taking Behaviour&; a lambda inlines, a member pointer or a
  // std::function costs an indirect call per behaviour) on every behaviour reach admits, in wake
  // order, through CallSafely (callback_name names it in the error log). Allocates nothing.
  template <Reach reach, typename Callback>
  void RunStage(std::string_view callback_name, Callback&& callback);

 private:
  template <Reach reach>
  static bool Admits(const Behaviour& behaviour);

  std::vector<Behaviour*> behaviours_;
  bool has_empty_slots_ = false;
};

template <BehaviourRegistry::Reach reach>
bool BehaviourRegistry::Admits(const Behaviour& behaviour) {
  if constexpr (reach == Reach::NotStarted) {
    return !behaviour.started() && behaviour.isActiveAndEnabled();
  } else if constexpr (reach == Reach::Started) {
    return behaviour.started() && behaviour.isActiveAndEnabled();
  } else {
    return behaviour.gameObject().activeInHierarchy();
  }
}

template <BehaviourRegistry::Reach reach, typename Callback>
void BehaviourRegistry::RunStage(std::string_view callback_name, Callback&& callback) {
  const std::size_t woken_before = behaviours_.size();
  for (std::size_t i = 0; i < (reach == Reach::NotStarted ? behaviours_.size() : woken_before);
       ++i) {
    Behaviour* behaviour = behaviours_[i];
    if (!behaviour || !Admits<reach>(*behaviour)) continue;
    if constexpr (reach == Reach::NotStarted) behaviour->MarkStarted(EngineKey());
    CallSafely(*behaviour, callback_name, [&] { std::invoke(callback, *behaviour); });
  }
}

}  // namespace zelvaro

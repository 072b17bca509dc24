/*
 * Keeps behaviours in registration order and stores each one's index in the behaviour itself, so
 * Unregister empties a slot without a search. Compact closes the gaps and must then rewrite the
 * indexes.
 */
#include "engine/BehaviourRegistry.h"

#include <cassert>

namespace zelvaro {

void BehaviourRegistry::Register(Behaviour& behaviour) {
  assert(behaviour.registrySlot(EngineKey()) == Behaviour::kUnregistered);
  behaviour.SetRegistrySlot(EngineKey(), behaviours_.size());
  behaviours_.push_back(&behaviour);
}

void BehaviourRegistry::Unregister(Behaviour& behaviour) {
  const std::size_t slot = behaviour.registrySlot(EngineKey());
  if (slot == Behaviour::kUnregistered) return;
  behaviours_[slot] = nullptr;
  behaviour.SetRegistrySlot(EngineKey(), Behaviour::kUnregistered);
  has_empty_slots_ = true;
}

void BehaviourRegistry::Compact() {
  if (!has_empty_slots_) return;
  std::erase(behaviours_, nullptr);
  // With slots A, empty, C, the index of C goes from 2 to 1.
  for (std::size_t i = 0; i < behaviours_.size(); ++i) {
    behaviours_[i]->SetRegistrySlot(EngineKey(), i);
  }
  has_empty_slots_ = false;
}

}  // namespace zelvaro

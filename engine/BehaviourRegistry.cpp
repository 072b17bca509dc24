#include "engine/BehaviourRegistry.h"

#include <cassert>

namespace zelvaro {

void BehaviourRegistry::Register(Behaviour& behaviour) {
  assert(behaviour.registry_slot_ == Behaviour::kUnregistered);
  behaviour.registry_slot_ = behaviours_.size();
  behaviours_.push_back(&behaviour);
}

void BehaviourRegistry::Unregister(Behaviour& behaviour) {
  if (behaviour.registry_slot_ == Behaviour::kUnregistered) return;
  behaviours_[behaviour.registry_slot_] = nullptr;
  behaviour.registry_slot_ = Behaviour::kUnregistered;
  has_empty_slots_ = true;
}

void BehaviourRegistry::Compact() {
  if (!has_empty_slots_) return;
  std::erase(behaviours_, nullptr);
  for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->registry_slot_ = i;
  has_empty_slots_ = false;
}

}  // namespace zelvaro

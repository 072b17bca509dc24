/*
 * Parameters live in one map for each kind, so an integer and a float may share a name without
 * clashing. Setters create or overwrite an entry, and getters go through one shared lookup that
 * never adds any.
 */
#include "engine/Animator.h"

namespace zelvaro {

// A missing name gives T{}, that is 0 or false. The transparent comparator lets find take the
// string_view without building a string.
template <typename T>
T Animator::Read(const std::map<std::string, T, std::less<>>& values, std::string_view name) {
  auto it = values.find(name);
  return it == values.end() ? T{} : it->second;
}

void Animator::SetInteger(std::string_view name, int value) {
  integers_.insert_or_assign(std::string(name), value);
}

int Animator::GetInteger(std::string_view name) const {
  return Read(integers_, name);
}

void Animator::SetFloat(std::string_view name, float value) {
  floats_.insert_or_assign(std::string(name), value);
}

float Animator::GetFloat(std::string_view name) const {
  return Read(floats_, name);
}

void Animator::SetBool(std::string_view name, bool value) {
  bools_.insert_or_assign(std::string(name), value);
}

bool Animator::GetBool(std::string_view name) const {
  return Read(bools_, name);
}

// The count grows even if the trigger is already set: two calls before a consume give a count of
// 2, but only one ConsumeTrigger returns true.
void Animator::SetTrigger(std::string_view name) {
  triggers_.insert_or_assign(std::string(name), true);
  ++trigger_counts_[std::string(name)];
}

void Animator::ResetTrigger(std::string_view name) {
  triggers_.insert_or_assign(std::string(name), false);
}

bool Animator::IsTriggerSet(std::string_view name) const {
  return Read(triggers_, name);
}

bool Animator::ConsumeTrigger(std::string_view name) {
  if (!IsTriggerSet(name)) return false;
  ResetTrigger(name);
  return true;
}

int Animator::triggerCount(std::string_view name) const {
  return Read(trigger_counts_, name);
}

}  // namespace zelvaro

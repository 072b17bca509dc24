/*
 * Counts contacts per collider pair and turns the counts into at most one event per pair and step.
 * Begin, End and Detected only update the pair; FinishStep compares the present overlap with what
 * was last reported and picks Enter, Stay or Exit. A detection pass calls ForgetDetected first,
 * then Detected for each overlap, before FinishStep.
 */
#include "engine/physics/ContactTracker.h"

#include <algorithm>

namespace zelvaro::physics {

ContactTracker::Key ContactTracker::KeyOf(ColliderId a, ColliderId b) {
  // Sorting makes the argument order irrelevant: slots 7 and 3 give (3, 7) either way round.
  // Generations are not part of the key.
  return std::minmax(a.index, b.index);
}

ContactTracker::Pair& ContactTracker::Find(ColliderId first, ColliderId second, bool trigger) {
  auto [it, created] = pairs_.try_emplace(KeyOf(first, second));
  if (created) {
    const bool ordered = first.index < second.index;
    it->second.first = ordered ? first : second;
    it->second.second = ordered ? second : first;
    it->second.trigger = trigger;
  }
  return it->second;
}

void ContactTracker::Begin(const Contact& contact) {
  Pair& pair = Find(contact.first, contact.second, contact.trigger);
  // Keeps the first meeting's data: further parts of a strip, or a contact restarted within a
  // step, do not overwrite it.
  if (!pair.Overlapping() && !pair.reported && !pair.trigger) {
    pair.collision = contact.collision;
    // Find stores the lower index first, so a contact that arrives the other way round has its
    // direction-dependent values flipped.
    if (pair.first != contact.first) {
      std::swap(pair.collision.first, pair.collision.second);
      pair.collision.normal = pair.collision.normal * -1.0f;
      pair.collision.relativeVelocity = pair.collision.relativeVelocity * -1.0f;
    }
  }
  ++pair.solverContacts;
}

void ContactTracker::End(ColliderId first, ColliderId second) {
  auto it = pairs_.find(KeyOf(first, second));
  if (it != pairs_.end() && it->second.solverContacts > 0) --it->second.solverContacts;
}

void ContactTracker::Detected(ColliderId first, ColliderId second) {
  Find(first, second, true).detected = true;
}

void ContactTracker::ForgetDetected() {
  for (auto& entry : pairs_) entry.second.detected = false;
}

void ContactTracker::FinishStep(ContactEvents& events) {
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    Pair& pair = it->second;
    // A reported contact that ended and restarted since the last step still overlaps here and
    // counts as Stay; one that began and ended between two calls is dropped without an event.
    if (pair.Overlapping()) {
      Report(pair, pair.reported ? ContactPhase::Stay : ContactPhase::Enter, events);
      pair.reported = true;
      ++it;
      continue;
    }
    if (pair.reported) Report(pair, ContactPhase::Exit, events);
    it = pairs_.erase(it);
  }
}

void ContactTracker::Remove(ColliderId collider, ContactEvents& events) {
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    const Pair& pair = it->second;
    if (pair.first != collider && pair.second != collider) {
      ++it;
      continue;
    }
    if (pair.reported) Report(pair, ContactPhase::Exit, events);
    it = pairs_.erase(it);
  }
}

void ContactTracker::Report(const Pair& pair, ContactPhase phase, ContactEvents& events) {
  if (pair.trigger) {
    events.triggers.push_back({phase, pair.first, pair.second});
    return;
  }
  events.collisions.push_back(pair.collision);
  events.collisions.back().phase = phase;
}

bool ContactTracker::Touching(ColliderId a, ColliderId b) const {
  auto it = pairs_.find(KeyOf(a, b));
  return it != pairs_.end() && it->second.Overlapping() &&
         (it->second.first == a || it->second.first == b);
}

}  // namespace zelvaro::physics

#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "engine/physics/ContactEvents.h"

namespace zelvaro::physics {

// Turns the solver's contact begin/end notices into per-pair reports. The solver may report a
// pair several times (one notice per part of a line strip), may end and restart a contact when a
// body changes type, and cannot see overlaps between two non-dynamic bodies (those are fed in
// as "detected" overlaps); the tracker counts all of that per collider pair and decides once per
// step what each pair did.
class ContactTracker {
 public:
  struct Contact {
    ColliderId first;
    ColliderId second;
    bool trigger = false;
    CollisionEvent collision;  // for solid pairs: how they first met
  };

  void Begin(const Contact& contact);
  void End(ColliderId first, ColliderId second);
  // Clears the overlaps found outside the solver before a new detection pass.
  void ForgetDetected();
  // A trigger overlap found outside the solver, valid for this step only.
  void Detected(ColliderId first, ColliderId second);

  // Once after each step: appends each pair's report and forgets finished pairs.
  void FinishStep(ContactEvents& events);
  // A collider left the simulation: its reported pairs exit now, the rest is forgotten.
  void Remove(ColliderId collider, ContactEvents& events);

  bool Touching(ColliderId a, ColliderId b) const;

 private:
  using Key = std::pair<std::uint32_t, std::uint32_t>;
  struct Pair {
    ColliderId first;
    ColliderId second;
    bool trigger = false;
    int solverContacts = 0;
    bool detected = false;
    bool reported = false;
    CollisionEvent collision;

    bool Overlapping() const { return solverContacts > 0 || detected; }
  };

  static Key KeyOf(ColliderId a, ColliderId b);
  static void Report(const Pair& pair, ContactPhase phase, ContactEvents& events);
  Pair& Find(ColliderId first, ColliderId second, bool trigger);

  std::map<Key, Pair> pairs_;
};

}  // namespace zelvaro::physics

#pragma once

#include <cstdint>
#include <string>

#include "progression/rules/CardCatalogue.h"

namespace zelvaro {

// Which head picture a card shows: one of the sixteen heads, or an evolved head.
struct HeadPicture {
  int index = 0;         // into heads, or into heads_evolution when evolved
  bool evolved = false;
  bool none = false;     // no picture at all (an empty head list)
  friend bool operator==(const HeadPicture&, const HeadPicture&) = default;
};

// One card of the catalogue in memory. Its progress lives in the saved-state store under the
// card key and is read afresh by every property, never cached here.
struct PlayerCard1v1 {
  rules::CardDef def;
  HeadPicture headSprite;

  const std::string& id() const { return def.id; }
  std::int32_t level() const;       // {key}level, 0 when absent
  std::int32_t hp() const;          // {key}hp
  std::int32_t hpMax() const;       // level x 10
  std::int32_t coinlevel() const;   // level x 250
  bool IsUnlocked() const;          // {key}on_locked, or points
  bool IsMaxLevel() const;
  bool IsnextLevel() const;         // ready to upgrade
  bool IsEvolution() const;         // the evolution is owned
  std::int32_t Effectiveshoot() const;
  std::int32_t Effectivespeed() const;
  std::int32_t Effectivejump() const;
};

}  // namespace zelvaro

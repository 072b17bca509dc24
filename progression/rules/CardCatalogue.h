#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/base/Result.h"
#include "progression/rules/CardRules.h"

// The card catalogue: its records, the fixed fallback and the reading of the back-end's
// document.
namespace zelvaro::rules {

// One card of the catalogue (PlayerCard1v1 without its stored progress).
struct CardDef {
  std::string id;           // the card key, prefix of its stored keys
  std::string displayName;  // Persian
  Rarity2 rarity = Rarity2::Common;
  Evolution2 evolution = Evolution2::none;
  int shoot = 0;  // base stats: the gain per card level
  int speed = 0;
  int jump = 0;
  int head = 0;        // index into the sixteen head pictures
  int frameIndex = 0;  // frame picture (raritySprite, raritySprite2): 0 Common, 1 Rare, 2 Epic
};

inline constexpr int kHeadCount = 16;
// list_head: card key -> head picture index.
inline constexpr std::array<std::string_view, kHeadCount> kHeadKeys = {
    "tolvar", "benkor", "drusil", "hevrik", "gorlin", "fasko", "kumbel", "pertil",
    "quesmo", "rilvok", "sutrel", "tamvik", "uvrast", "wendax", "xolbet", "yestro"};
// Index into kHeadKeys, or -1.
int HeadIndexOf(std::string_view key);
// list_head_evolution holds only the evolution card.
inline constexpr std::string_view kEvolutionHeadKey = "nordel";

// Unlocked from the first start; "zimbrel" only matters for a back-end catalogue that holds it.
inline constexpr std::array<std::string_view, 4> kStarterCards = {"tolvar", "benkor", "kumbel",
                                                                  "zimbrel"};
inline constexpr std::string_view kDefaultSelectedCard = "tolvar";

// The sixteen cards used when the back-end's catalogue cannot be had.
const std::vector<CardDef>& FallbackCatalogue();

// Why the back-end's document was not taken; the text is what the log line carries.
enum class CatalogueProblem { Empty };

// Reads the back-end's document (PlayersWrapper): inactive cards skipped, rarity and evolution
// as ParseRarity/ParseEvolution, the head by headKey (the first head when unknown), the frame
// index by rarity. An unreadable document, one without a root object or without cards is an
// error; a document whose every card is inactive gives an empty catalogue.
Result<std::vector<CardDef>> CatalogueFromJson(std::string_view text);

}  // namespace zelvaro::rules

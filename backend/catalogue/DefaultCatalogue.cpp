/*
 * Supplies the built-in card list and checks the JSON text of a replacement. The built-in list is
 * assembled in code and does not pass through the checks. An imported text goes from parsing to
 * the record reader and then card by card through the key and stat tests; the first failure ends
 * the check with a message, so a caller gets either the whole catalogue or one error.
 */
#include "backend/catalogue/DefaultCatalogue.h"

#include <set>

namespace zelvaro::backend {
namespace {

wire::PlayerLite Card(const char* id, const char* name, const char* rarity, int shoot, int speed,
                      int jump, const char* evolution = "none") {
  // Values are matched by position, so swapping two of the stats would still compile. The key is
  // used twice, as first and as seventh value.
  return wire::PlayerLite{id, name, rarity, shoot, speed, jump, id, evolution, true};
}

// Compares bytes, so "card_7" passes while "Card7", "card-7" and anything outside ASCII fail.
bool CardKey(const std::string& key) {
  if (key.empty() || key.size() > 32) return false;
  for (char c : key) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

bool Stat(int value) { return value >= 0 && value <= 100; }

}  // namespace

wire::PlayersWrapper DefaultCatalogue() {
  return wire::PlayersWrapper{{
      Card("tolvar", "تولوار", "Common", 5, 4, 5),
      Card("benkor", "بنکور", "Common", 4, 3, 4),
      Card("drusil", "دروسیل", "Rare", 4, 3, 3),
      Card("fasko", "فاسکو", "Rare", 6, 4, 7),
      Card("gorlin", "گورلین", "Epic", 5, 8, 7),
      Card("hevrik", "هوریک", "Epic", 7, 5, 5),
      Card("kumbel", "کومبل", "Common", 3, 2, 4),
      Card("pertil", "پرتیل", "Rare", 4, 3, 5),
      Card("quesmo", "کوئسمو", "Rare", 3, 6, 8),
      Card("rilvok", "ریلووک", "Epic", 2, 1, 3),
      Card("sutrel", "سوترل", "Rare", 3, 6, 7),
      Card("tamvik", "تامویک", "Rare", 6, 5, 7),
      Card("uvrast", "اوراست", "Epic", 5, 6, 7),
      Card("wendax", "وندکس", "Rare", 6, 7, 7),
      Card("xolbet", "زولبت", "Epic", 9, 9, 9),
      Card("yestro", "یسترو", "Epic", 9, 9, 9),
      Card("nordel", "نوردل", "Epic", 7, 7, 8, "Freeze"),
      Card("zimbrel", "زیمبرل", "Rare", 5, 6, 6),
  }};
}

Result<wire::PlayersWrapper> ValidateCatalogue(const std::string& json_text) {
  auto json = ParseJson(json_text);
  if (!json || !json.value().is_object()) return MakeError("the catalogue is not a JSON object");
  auto read = FromJson<wire::PlayersWrapper>(json.value());
  if (!read) return MakeError("the catalogue is not readable: " + read.error().message);
  wire::PlayersWrapper catalogue = std::move(read).value();
  if (catalogue.players.empty()) return MakeError("the catalogue has no cards");
  std::set<std::string> keys;
  for (const wire::PlayerLite& card : catalogue.players) {
    if (!CardKey(card.id)) return MakeError("bad card key \"" + card.id + "\"");
    // insert reports false in second when the key is already in the set, so the later of two equal
    // keys is the one refused.
    if (!keys.insert(card.id).second) return MakeError("card key \"" + card.id + "\" appears twice");
    if (!Stat(card.shoot) || !Stat(card.speed) || !Stat(card.jump)) {
      return MakeError("card \"" + card.id + "\" has a stat outside 0-100");
    }
  }
  return catalogue;
}

}  // namespace zelvaro::backend

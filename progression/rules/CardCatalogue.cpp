/*
 * Builds lists of card definitions from two sources: a fixed table and the back-end's JSON text.
 * Both find a card's head picture through HeadIndexOf, but only the JSON path replaces a missing
 * key with the first head. CatalogueFromJson hands a failure back as an error and does not turn to
 * the fixed table itself, so that choice rests with its caller.
 */
#include "progression/rules/CardCatalogue.h"

#include "common/base/JsonRecord.h"
#include "common/wire/ServiceRecords.h"

namespace zelvaro::rules {

int HeadIndexOf(std::string_view key) {
  for (int i = 0; i < kHeadCount; ++i) {
    if (kHeadKeys[i] == key) return i;
  }
  return -1;
}

namespace {

CardDef Fallback(std::string_view id, std::string_view name, Rarity2 rarity, int shoot,
                 int speed, int jump, int frame) {
  return CardDef{std::string(id), std::string(name), rarity, Evolution2::none, shoot, speed,
                 jump, HeadIndexOf(id), frame};
}

}  // namespace

const std::vector<CardDef>& FallbackCatalogue() {
  using R = Rarity2;
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Head indexes follow kHeadKeys, whose order differs from this table: fasko stands fourth
  // here but gets head 5.
  static const std::vector<CardDef> cards = {
      Fallback("tolvar", "تولوار", R::Common, 5, 4, 5, 0),
      Fallback("benkor", "بنکور", R::Common, 4, 3, 4, 0),
      Fallback("drusil", "دروسیل", R::Rare, 4, 3, 3, 0),
      Fallback("fasko", "فاسکو", R::Rare, 6, 4, 7, 1),
      Fallback("gorlin", "گورلین", R::Epic, 5, 8, 7, 2),
      Fallback("hevrik", "هوریک", R::Epic, 7, 5, 5, 2),
      Fallback("kumbel", "کومبل", R::Common, 3, 2, 4, 0),
      Fallback("pertil", "پرتیل", R::Rare, 4, 3, 5, 0),
      Fallback("quesmo", "کوئسمو", R::Rare, 3, 6, 8, 1),
      Fallback("rilvok", "ریلوک", R::Epic, 2, 1, 3, 0),
      Fallback("sutrel", "سوترل", R::Rare, 3, 6, 7, 1),
      Fallback("tamvik", "تامویک", R::Rare, 6, 5, 7, 1),
      Fallback("uvrast", "اوراست", R::Epic, 5, 6, 7, 1),
      Fallback("wendax", "وندکس", R::Rare, 6, 7, 7, 1),
      Fallback("xolbet", "زولبت", R::Epic, 9, 9, 9, 2),
      Fallback("yestro", "یسترو", R::Epic, 9, 9, 9, 2),
  };
  return cards;
}

Result<std::vector<CardDef>> CatalogueFromJson(std::string_view text) {
  Result<Json> parsed = ParseJson(text);
  if (!parsed.ok()) return parsed.error();
  if (!parsed.value().is_object()) return MakeError("no root object");
  Result<wire::PlayersWrapper> wrapper = FromJson<wire::PlayersWrapper>(parsed.value());
  if (!wrapper.ok()) return wrapper.error();
  if (wrapper.value().players.empty()) return MakeError("no cards");
  std::vector<CardDef> cards;
  for (const wire::PlayerLite& lite : wrapper.value().players) {
    if (!lite.isActive) continue;
    const Rarity2 rarity = ParseRarity(lite.rarity);
    const int head = HeadIndexOf(lite.headKey);
    // A head key outside kHeadKeys, such as "nordel", gives -1 and is stored as 0, so the field
    // stays a usable index. The frame is the enum's own number: renumbering Rarity2 would change
    // the frames.
    cards.push_back(CardDef{lite.id, lite.displayName, rarity, ParseEvolution(lite.evolution),
                            lite.shoot, lite.speed, lite.jump, head < 0 ? 0 : head,
                            static_cast<int>(rarity)});
  }
  return cards;
}

}  // namespace zelvaro::rules

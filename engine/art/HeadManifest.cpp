/*
 * Turns the JSON text of a head manifest into a HeadManifest and refuses one whose heads pick
 * table entries or tones that do not exist. LoadHeadManifest reads the file and hands its text to
 * ParseHeadManifest, which fills the part tables, then the heads, and runs Check last. The small
 * readers at the top report no errors: a member that is absent or of the wrong type comes back as
 * an empty string, a fallback, null or false. Check then catches the gaps that matter, such as a
 * tone of 0 or a face no table holds.
 */
#include "engine/art/HeadManifest.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace zelvaro {

namespace {

using nlohmann::json;

// On a JSON value that is not an object, find returns end(), so a table entry written as a bare
// number simply reads as empty strings here and as fallbacks in NumberOf.
std::string StringOf(const json& object, const char* member) {
  auto found = object.find(member);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

float NumberOf(const json& object, const char* member, float fallback) {
  auto found = object.find(member);
  return found != object.end() && found->is_number() ? found->get<float>() : fallback;
}

// A two-number array member, as [x, y]; false when absent or of another form.
bool PairOf(const json& object, const char* member, float& first, float& second) {
  auto found = object.find(member);
  if (found == object.end() || !found->is_array() || found->size() != 2) return false;
  // Both elements are checked before either output is written, so a pair like [240, "x"] leaves
  // the caller's two defaults as they were instead of changing one of them.
  if (!(*found)[0].is_number() || !(*found)[1].is_number()) return false;
  first = (*found)[0].get<float>();
  second = (*found)[1].get<float>();
  return true;
}

// The pointer refers into the parsed document and is valid only while that document lives and is
// not changed.
const json* ObjectMember(const json& object, const char* member) {
  auto found = object.find(member);
  return found != object.end() && found->is_object() ? &*found : nullptr;
}

void ReadParts(const json& document, HeadManifest& manifest) {
  if (const json* faces = ObjectMember(document, "faces")) {
    for (auto& [name, face] : faces->items()) {
      // The braces fill the struct by position, so their order must follow the fields of HeadFace;
      // the same holds for the other tables below. The offsets fall back to 0 and the jaw width to
      // 1, which both mean no change.
      manifest.faces[name] = {StringOf(face, "part"), NumberOf(face, "eyes_dy", 0),
                              NumberOf(face, "mouth_dy", 0), NumberOf(face, "jaw_width", 1)};
    }
  }
  if (const json* hair = ObjectMember(document, "hair")) {
    for (auto& [name, style] : hair->items()) {
      manifest.hair[name] = {StringOf(style, "back"), StringOf(style, "front")};
    }
  }
  if (const json* facial = ObjectMember(document, "facial_hair")) {
    for (auto& [name, style] : facial->items()) {
      manifest.facial_hair[name] = {StringOf(style, "under"), StringOf(style, "over")};
    }
  }
  if (const json* brows = ObjectMember(document, "brows")) {
    for (auto& [name, part] : brows->items()) {
      // A brow entry that is not a string is left out of the table, so a head that picks it fails
      // in Check.
      if (part.is_string()) manifest.brows[name] = part.get<std::string>();
    }
  }
  if (const json* expressions = ObjectMember(document, "expressions")) {
    for (auto& [name, expression] : expressions->items()) {
      manifest.expressions[name] = {StringOf(expression, "eyes"), StringOf(expression, "mouth"),
                                    StringOf(expression, "extra"),
                                    NumberOf(expression, "brow_angle", 0),
                                    NumberOf(expression, "brow_lift", 0)};
    }
  }
}

HeadLook ReadLook(const json& entry) {
  HeadLook look;
  look.key = StringOf(entry, "key");
  look.face = StringOf(entry, "face");
  // A missing tone becomes 0, not the struct's default of 1, so Check rejects it. The cast drops
  // the fraction: 2.7 is read as 2.
  look.skin = static_cast<int>(NumberOf(entry, "skin", 0));
  look.hair = StringOf(entry, "hair");
  look.hair_colour = static_cast<int>(NumberOf(entry, "hair_colour", 0));
  look.facial_hair = StringOf(entry, "facial_hair");
  look.brows = StringOf(entry, "brows");
  // Without an "evolution" object the optional stays unset, which is how an ordinary head differs
  // from one with an evolution of amount 0.
  if (const json* evolution = ObjectMember(entry, "evolution")) {
    look.evolution = HeadEvolution{StringOf(*evolution, "tint"), NumberOf(*evolution, "amount", 0),
                                   StringOf(*evolution, "overlay")};
  }
  return look;
}

template <typename Table>
bool Names(const Table& table, const std::string& name) {
  return table.find(name) != table.end();
}

// Stops at the first problem. It needs the tables and the heads both filled, since it looks each
// head's choices up in them.
Result<void> Check(const HeadManifest& manifest) {
  for (std::string_view expression : kHeadExpressions) {
    if (manifest.expressions.find(expression) == manifest.expressions.end()) {
      return MakeError("heads: expression \"" + std::string(expression) + "\" is not described");
    }
  }
  for (const HeadLook& look : manifest.heads) {
    std::string where = "heads: \"" + look.key + "\" ";
    if (look.key.empty()) return MakeError("heads: a head without a key");
    if (!Names(manifest.faces, look.face)) return MakeError(where + "has no known face");
    if (!Names(manifest.hair, look.hair)) return MakeError(where + "has no known hair");
    // Facial hair has to name an entry even for a bare face; that entry may have both of its
    // layers empty.
    if (!Names(manifest.facial_hair, look.facial_hair)) {
      return MakeError(where + "has no known facial hair");
    }
    if (!Names(manifest.brows, look.brows)) return MakeError(where + "has no known brows");
    if (look.skin < 1 || look.skin > 6) return MakeError(where + "has a skin tone outside 1-6");
    if (look.hair_colour < 1 || look.hair_colour > 5) {
      return MakeError(where + "has a hair colour outside 1-5");
    }
  }
  return {};
}

}  // namespace

Result<HeadManifest> ParseHeadManifest(std::string_view json_text) {
  // With exceptions switched off, malformed text gives a discarded value, which the next line
  // turns into an error.
  json document = json::parse(json_text, nullptr, false);
  if (document.is_discarded() || !document.is_object()) return MakeError("heads: not a JSON object");
  HeadManifest manifest;
  // The result is ignored because the outputs already hold defaults: without a valid "size" the
  // manifest stays 240 by 264.
  PairOf(document, "size", manifest.width, manifest.height);
  manifest.centre_x = NumberOf(document, "centre_x", manifest.centre_x);
  PairOf(document, "brow_pivot", manifest.brow_pivot_x, manifest.brow_pivot_y);
  ReadParts(document, manifest);
  if (auto heads = document.find("heads"); heads != document.end() && heads->is_array()) {
    for (const json& entry : *heads) {
      if (entry.is_object()) manifest.heads.push_back(ReadLook(entry));
    }
  }
  ZELVARO_TRY_VOID(Check(manifest));
  return manifest;
}

Result<HeadManifest> LoadHeadManifest(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return MakeError("heads: cannot read " + file.string());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseHeadManifest(text);
}

}  // namespace zelvaro

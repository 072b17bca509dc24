/*
 * Turns JSON text into a map from sprite name to settings and answers look-ups from it. Load reads
 * the file and hands its text to FromJson, which passes each member of "sprites" to ReadSettings.
 * The first bad entry fails the whole parse, so no half-filled manifest gets out. For falls back
 * to default settings for a name that is not in the map.
 */
#include "engine/art/SpriteManifest.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace zelvaro {

namespace {

using nlohmann::json;

// Checking the count and the types here is what lets ReadSettings index the array and call
// get<float> without either one throwing.
bool NumbersOf(const json& value, std::size_t count) {
  if (!value.is_array() || value.size() != count) return false;
  for (const json& number : value) {
    if (!number.is_number()) return false;
  }
  return true;
}

Result<SpriteSettings> ReadSettings(const std::string& name, const json& entry) {
  std::string where = "sprites: \"" + name + "\" ";
  if (!entry.is_object()) return MakeError(where + "is not an object");
  // Starts from the defaults, so an entry that gives only a border keeps the pivot 0.5, 0.5 and
  // the detail 1. Members with other names are ignored.
  SpriteSettings settings;
  if (auto pivot = entry.find("pivot"); pivot != entry.end()) {
    if (!NumbersOf(*pivot, 2)) return MakeError(where + "pivot is not [x, y]");
    settings.pivot = {(*pivot)[0].get<float>(), (*pivot)[1].get<float>()};
  }
  if (auto border = entry.find("border"); border != entry.end()) {
    if (!NumbersOf(*border, 4)) return MakeError(where + "border is not [left, right, bottom, top]");
    settings.border = {(*border)[0].get<float>(), (*border)[1].get<float>(),
                       (*border)[2].get<float>(), (*border)[3].get<float>()};
  }
  if (auto detail = entry.find("detail"); detail != entry.end()) {
    if (!detail->is_number() || !(detail->get<float>() > 0)) {
      return MakeError(where + "detail is not a positive number");
    }
    settings.detail = detail->get<float>();
  }
  return settings;
}

}  // namespace

Result<SpriteManifest> SpriteManifest::FromJson(std::string_view text) {
  // The false turns off exceptions: bad text comes back as a discarded value, which the next line
  // tests.
  json document = json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_object()) return MakeError("sprites: not a JSON object");
  SpriteManifest manifest;
  auto sprites = document.find("sprites");
  if (sprites == document.end()) return manifest;
  if (!sprites->is_object()) return MakeError("sprites: \"sprites\" is not an object");
  for (auto& [name, entry] : sprites->items()) {
    ZELVARO_TRY(settings, ReadSettings(name, entry));
    manifest.entries_[name] = settings;
  }
  return manifest;
}

Result<SpriteManifest> SpriteManifest::Load(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return SpriteManifest{};
  std::ifstream in(file, std::ios::binary);
  if (!in) return MakeError("sprites: cannot read " + file.string());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return FromJson(text);
}

SpriteSettings SpriteManifest::For(std::string_view name) const {
  auto found = entries_.find(name);
  return found == entries_.end() ? SpriteSettings{} : found->second;
}

}  // namespace zelvaro

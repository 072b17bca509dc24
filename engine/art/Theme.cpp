/*
 * Answers look-ups by name for colours, text styles and metrics from three maps, which the
 * constructor fills from built-in values and Load swaps for what the two files give. Load parses
 * into local maps through ReadJson, ReadStyle and ColourOf and assigns the members last, so a
 * failure leaves the earlier values untouched. The look-ups report no error: an unknown name gets
 * a fallback, and the set reported_, shared by all three, keeps repeated misses out of the log
 * until the next successful Load.
 */
#include "engine/art/Theme.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "common/base/Log.h"
#include "engine/art/Palette.h"

namespace zelvaro {

namespace {

using nlohmann::json;

constexpr Color kMagenta{1, 0, 1, 1};

struct DefaultText {
  const char* name;
  FontWeight weight;
  float size;
  float outline;
};

// assets/theme.json holds the same values (a test keeps them equal).
constexpr DefaultText kDefaultTexts[] = {
    {"title", FontWeight::Bold, 64, 0},  {"button", FontWeight::Bold, 44, 0},
    {"body", FontWeight::Regular, 36, 0}, {"small", FontWeight::Regular, 28, 0},
    {"score", FontWeight::Bold, 96, 4},  {"clock", FontWeight::Bold, 56, 4},
};

struct DefaultMetric {
  const char* name;
  float value;
};

constexpr DefaultMetric kDefaultMetrics[] = {
    {"panel_radius", 28}, {"button_radius", 24}, {"outline", 6},        {"shadow", 12},
    {"icon", 96},         {"hit_icon", 120},     {"match_button", 180}, {"move_pad_width", 420},
};

// Parsing runs without exceptions, so malformed text and valid JSON that is not an object, such as
// [1, 2], end in the same error.
Result<json> ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return MakeError("cannot read " + file.string());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  json document = json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    return MakeError(file.string() + " is not a JSON object");
  }
  return document;
}

// A colour written as a palette role or as "#RRGGBB".
Result<Color> ColourOf(const json& value, const std::map<std::string, Color, std::less<>>& colors) {
  if (!value.is_string()) return MakeError("a colour is not a string");
  std::string text = value.get<std::string>();
  // Roles are tried before hex, so a palette role wins even if its name could be read as a hex
  // colour.
  if (auto role = colors.find(text); role != colors.end()) return role->second;
  if (auto hex = Color::FromHex(text)) return *hex;
  return MakeError("unknown colour " + text);
}

Result<TextStyle> ReadStyle(const std::string& name, const json& entry,
                            const std::map<std::string, Color, std::less<>>& colors) {
  std::string where = "text style " + name + ": ";
  if (!entry.is_object()) return MakeError(where + "not an object");
  TextStyle style;
  // Both colours start from the palette passed in, with white and black for a palette that lacks
  // these roles; the entry's own colours override them further down.
  style.color = colors.count("panel_text") ? colors.find("panel_text")->second : Color::White();
  style.outlineColor = colors.count("panel_edge") ? colors.find("panel_edge")->second : Color::Black();
  // A font that is not a string is passed over and the default kept, as is an outline that is not
  // a number; a bad weight, size or colour fails the style.
  if (auto font = entry.find("font"); font != entry.end() && font->is_string()) {
    style.font = font->get<std::string>();
  }
  if (auto weight = entry.find("weight"); weight != entry.end()) {
    if (*weight == "Bold") {
      style.weight = FontWeight::Bold;
    } else if (*weight == "Regular") {
      style.weight = FontWeight::Regular;
    } else {
      return MakeError(where + "weight is not Bold or Regular");
    }
  }
  if (auto size = entry.find("size"); size != entry.end()) {
    if (!size->is_number() || !(size->get<float>() > 0)) return MakeError(where + "bad size");
    style.size = size->get<float>();
  }
  if (auto outline = entry.find("outline"); outline != entry.end() && outline->is_number()) {
    style.outlineWidth = outline->get<float>();
  }
  for (auto [member, target] : {std::pair{"color", &style.color},
                                std::pair{"outline_color", &style.outlineColor}}) {
    if (auto value = entry.find(member); value != entry.end()) {
      Result<Color> colour = ColourOf(*value, colors);
      if (!colour.ok()) return MakeError(where + colour.error().message);
      *target = colour.value();
    }
  }
  return style;
}

}  // namespace

Theme::Theme() {
  colors_ = Palette::Defaults().colors();
  for (const DefaultText& entry : kDefaultTexts) {
    TextStyle style;
    style.weight = entry.weight;
    style.size = entry.size;
    // Palette::Defaults must contain panel_text and panel_edge: both look-ups in this loop are
    // dereferenced without a check.
    style.color = colors_.find("panel_text")->second;
    style.outlineWidth = entry.outline;
    style.outlineColor = colors_.find("panel_edge")->second;
    texts_[entry.name] = style;
  }
  for (const DefaultMetric& entry : kDefaultMetrics) metrics_[entry.name] = entry.value;
}

Result<void> Theme::Load(const std::filesystem::path& assets_directory) {
  ZELVARO_TRY(palette, Palette::Load(assets_directory / "palette.json"));
  ZELVARO_TRY(document, ReadJson(assets_directory / "theme.json"));
  std::map<std::string, TextStyle, std::less<>> texts;
  if (auto styles = document.find("text"); styles != document.end() && styles->is_object()) {
    for (auto& [name, entry] : styles->items()) {
      Result<TextStyle> style = ReadStyle(name, entry, palette.colors());
      if (!style.ok()) return MakeError("theme: " + style.error().message);
      texts[name] = style.value();
    }
  }
  std::map<std::string, float, std::less<>> metrics;
  if (auto sizes = document.find("metrics"); sizes != document.end() && sizes->is_object()) {
    for (auto& [name, value] : sizes->items()) {
      if (!value.is_number()) return MakeError("theme: metric " + name + " is not a number");
      metrics[name] = value.get<float>();
    }
  }
  // These replace the old maps whole instead of merging: a style or metric the file leaves out is
  // unknown from here on, even if the built-in tables had it.
  colors_ = palette.colors();
  texts_ = std::move(texts);
  metrics_ = std::move(metrics);
  // Names logged as unknown are forgotten, since the new data may hold them and a miss against it
  // deserves a new line.
  reported_.clear();
  return {};
}

Color Theme::color(std::string_view name) const {
  if (auto found = colors_.find(name); found != colors_.end()) return found->second;
  if (reported_.insert(std::string(name)).second) {
    LogWarning("[Theme] unknown colour " + std::string(name) + "; drawn magenta");
  }
  return kMagenta;
}

TextStyle Theme::text(std::string_view name) const {
  if (auto found = texts_.find(name); found != texts_.end()) return found->second;
  // The "text " prefix keeps a style's entry apart from a colour of the same name: an unknown
  // "foo" asked for as both is logged twice, once for each.
  if (reported_.insert("text " + std::string(name)).second) {
    LogWarning("[Theme] unknown text style " + std::string(name) + "; using the body style");
  }
  // A loaded file need not define body, so the fallback itself may be missing; a default-built
  // TextStyle is then returned.
  auto body = texts_.find("body");
  return body != texts_.end() ? body->second : TextStyle{};
}

float Theme::metric(std::string_view name) const {
  if (auto found = metrics_.find(name); found != metrics_.end()) return found->second;
  if (reported_.insert("metric " + std::string(name)).second) {
    LogWarning("[Theme] unknown metric " + std::string(name) + "; using 0");
  }
  return 0;
}

}  // namespace zelvaro

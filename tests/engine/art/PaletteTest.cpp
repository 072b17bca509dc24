/*
 * Covers the palette from both ends: loading roles and colours from JSON, and replacing tokens
 * such as {coin} or {coin.edge} in text. Expected colours are partly written out and partly
 * computed with ShadeOf and HexOf, so substitution is checked against the same shading functions.
 * The shipped palette file is held equal to the built-in defaults.
 */
#include <gtest/gtest.h>

#include "ArtPaths.h"
#include "engine/art/Palette.h"
#include "engine/art/PaletteTokens.h"

namespace zelvaro {
namespace {

TEST(PaletteTokens, SubstitutesRolesAndShadesAndLeavesOtherBracesAlone) {
  Palette palette = Palette::Defaults();
  Color grass = *palette.Find("grass_light");
  // Braces that don't form a token stay as they are and aren't reported: spaces inside, a capital
  // letter, the unknown shade "dark" or a lone brace.
  struct Case {
    const char* text;
    std::string expected;
  } cases[] = {
      {"fill=\"{grass_light}\"", "fill=\"#4CAF50\""},
      {"{grass_light.edge}", HexOf(ShadeOf(grass, Shade::Edge))},
      {"{grass_light.shadow}/{grass_light.light}",
       HexOf(ShadeOf(grass, Shade::Shadow)) + "/" + HexOf(ShadeOf(grass, Shade::Light))},
      {"a { b } {Grass} {grass_light.dark} {", "a { b } {Grass} {grass_light.dark} {"},
      {"{panel}{panel_edge}", "#243B55#16283D"},
  };
  for (const Case& c : cases) {
    TokenSubstitution result = SubstitutePaletteTokens(c.text, palette);
    EXPECT_EQ(result.text, c.expected) << c.text;
    EXPECT_TRUE(result.unknown.empty()) << c.text;
  }
}

TEST(PaletteTokens, UnknownRoleBecomesMagentaAndIsReportedOnce) {
  TokenSubstitution result =
      SubstitutePaletteTokens("{no_such} {no_such.edge} {coin}", Palette::Defaults());
  // Both uses of the unknown role turn magenta, the shaded one too, while the known coin is still
  // replaced.
  EXPECT_EQ(result.text, "#FF00FF #FF00FF #FFC83D");
  // Reported by role name without the shade, so two uses give one entry.
  EXPECT_EQ(result.unknown, std::vector<std::string>{"no_such"});
}

TEST(PaletteTokens, ShadesAreDarkerOrLighterButNeverBlack) {
  Color fill = *Palette::Defaults().Find("shirt_own");
  Color edge = ShadeOf(fill, Shade::Edge);
  Color shadow = ShadeOf(fill, Shade::Shadow);
  Color light = ShadeOf(fill, Shade::Light);
  EXPECT_LT(edge.b, shadow.b);
  EXPECT_LT(shadow.b, fill.b);
  EXPECT_GT(light.r, fill.r);
  EXPECT_GT(edge.b, 0.3f);
  // Alpha is written only when the colour isn't opaque: 0.5 * 255 rounds to 128, which is 80 in
  // hex.
  EXPECT_EQ(HexOf(Color{1, 0, 0, 0.5f}), "#FF000080");
}

TEST(Palette, ShippedFileEqualsTheBuiltInDefaults) {
  Result<Palette> loaded = Palette::Load(testing::AssetsDirectory() / "palette.json");
  ASSERT_TRUE(loaded.ok()) << loaded.error().message;
  Palette defaults = Palette::Defaults();
  // Equal counts, with each default role found below, mean that neither side has a role the other
  // lacks.
  ASSERT_EQ(loaded.value().colors().size(), defaults.colors().size());
  for (const auto& [role, colour] : defaults.colors()) {
    std::optional<Color> found = loaded.value().Find(role);
    ASSERT_TRUE(found.has_value()) << role;
    // Compared as hex, so float differences too small to change a byte don't matter.
    EXPECT_EQ(HexOf(*found), HexOf(colour)) << role;
  }
}

TEST(Palette, HasEveryRoleOfTheLook) {
  Palette palette = Palette::Defaults();
  // Adding roles doesn't affect this list, but renaming or removing one of these fails the test.
  for (const char* role :
       {"grass_light", "grass_dark", "sky_top", "sky_horizon", "stand", "crowd", "fleck_1",
        "fleck_2", "fleck_3", "shirt_own", "shirt_opponent", "panel", "panel_edge", "panel_text",
        "button_primary", "button_primary_pressed", "button_primary_text", "button_secondary",
        "button_secondary_pressed", "button_secondary_text", "danger", "notice", "coin",
        "coin_edge", "gem", "gem_edge", "rarity_common", "rarity_rare", "rarity_epic", "league_1",
        "league_2", "league_3", "league_4", "letterbox"}) {
    EXPECT_TRUE(palette.Find(role).has_value()) << role;
  }
  EXPECT_EQ(HexOf(*palette.Find("letterbox")), "#000000");
  EXPECT_EQ(HexOf(*palette.Find("rarity_epic")), "#A45CF2");
}

TEST(Palette, RejectsBrokenDocuments) {
  // Covers text that isn't JSON, a missing colour table, a table of the wrong type, and colours
  // that aren't hex strings.
  for (const char* text : {"not json", "{}", "{\"colors\": []}", "{\"colors\": {\"a\": \"red\"}}",
                           "{\"colors\": {\"a\": 12}}"}) {
    EXPECT_FALSE(Palette::FromJson(text).ok()) << text;
  }
  // A valid document shows that the refusals above aren't blanket ones; the last two of its eight
  // digits are the alpha, 0x40.
  Result<Palette> fine = Palette::FromJson("{\"colors\": {\"a\": \"#10203040\"}}");
  ASSERT_TRUE(fine.ok());
  EXPECT_EQ(fine.value().Find("a")->a8(), 0x40);
}

}  // namespace
}  // namespace zelvaro

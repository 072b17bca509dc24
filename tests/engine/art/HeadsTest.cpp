/*
 * Tests the path from the heads manifest to finished pictures. The shipped manifest is parsed and
 * checked for coverage and variety, ComposeHeads joins its parts into one SVG per head and
 * expression, and those are rasterised and compared. Small made-up inputs cover rejected
 * manifests, a missing part file and the colours HeadPalette sets for a head.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "ArtPaths.h"
#include "engine/art/HeadComposer.h"
#include "engine/art/HeadManifest.h"
#include "engine/art/SvgRasterizer.h"

namespace zelvaro {
namespace {

// The keys the manifest must hold, no more and no fewer; a new head has to be added here as well.
const std::vector<std::string> kCardKeys = {
    "tolvar", "benkor", "drusil", "hevrik", "gorlin", "fasko",  "kumbel", "pertil", "quesmo",
    "rilvok", "sutrel", "tamvik", "uvrast", "wendax", "xolbet", "yestro", "nordel"};

// Uses EXPECT because ASSERT can't return from a function with a result. On failure callers get an
// empty manifest and don't touch the value of a failed result.
HeadManifest ShippedManifest() {
  Result<HeadManifest> manifest =
      LoadHeadManifest(testing::ArtDirectory() / "heads" / "heads.json");
  EXPECT_TRUE(manifest.ok()) << manifest.error().message;
  return manifest.ok() ? manifest.value() : HeadManifest{};
}

TEST(HeadManifest, CoversEveryCardHeadOnceWithDistinctLooks) {
  HeadManifest manifest = ShippedManifest();
  std::set<std::string> keys;
  // The evolution counts only as present or absent, so two heads can't differ just in its details.
  std::set<std::tuple<std::string, int, std::string, int, std::string, std::string, bool>> looks;
  for (const HeadLook& look : manifest.heads) {
    // insert reports false in second when the key is already there, which marks a duplicate.
    EXPECT_TRUE(keys.insert(look.key).second) << "twice: " << look.key;
    EXPECT_TRUE(looks.insert({look.face, look.skin, look.hair, look.hair_colour, look.facial_hair,
                              look.brows, look.evolution.has_value()})
                    .second)
        << "same look as another head: " << look.key;
  }
  EXPECT_EQ(keys, std::set<std::string>(kCardKeys.begin(), kCardKeys.end()));
  for (const HeadLook& look : manifest.heads) {
    EXPECT_EQ(look.evolution.has_value(), look.key == "nordel") << look.key;
  }
}

TEST(HeadManifest, UsesEveryPartOfTheTables) {
  HeadManifest manifest = ShippedManifest();
  std::set<std::string> faces, hair, facial, brows;
  std::set<int> skins, colours;
  for (const HeadLook& look : manifest.heads) {
    faces.insert(look.face);
    hair.insert(look.hair);
    facial.insert(look.facial_hair);
    brows.insert(look.brows);
    skins.insert(look.skin);
    colours.insert(look.hair_colour);
  }
  // These numbers are the distinct choices in use. Dropping the last head that uses a part lowers
  // one, and using a new part raises one, so they change together with the manifest.
  EXPECT_EQ(faces.size(), 3u);
  EXPECT_EQ(hair.size(), 8u);
  EXPECT_EQ(facial.size(), 4u);
  EXPECT_EQ(brows.size(), 3u);
  EXPECT_EQ(skins.size(), 6u);
  EXPECT_EQ(colours.size(), 5u);
}

TEST(HeadManifest, RejectsUnknownChoices) {
  const char* base =
      R"({"faces": {"round": {"part": "f.svg"}}, "hair": {"buzz": {"front": "h.svg"}},
          "facial_hair": {"none": {}}, "brows": {"straight": "b.svg"},
          "expressions": {"idle": {}, "nervous": {}, "hit": {}, "laugh": {}, "cry": {}},
          "heads": [HEAD]})";
  // The first head is valid and shows that the base document is sound. Each of the others differs
  // by one fault: an unknown face, skin 7, hair colour 6 or no key.
  struct Case {
    const char* head;
    bool ok;
  } cases[] = {
      {R"({"key": "a", "face": "round", "skin": 1, "hair": "buzz", "hair_colour": 1,
           "facial_hair": "none", "brows": "straight"})", true},
      {R"({"key": "a", "face": "oval", "skin": 1, "hair": "buzz", "hair_colour": 1,
           "facial_hair": "none", "brows": "straight"})", false},
      {R"({"key": "a", "face": "round", "skin": 7, "hair": "buzz", "hair_colour": 1,
           "facial_hair": "none", "brows": "straight"})", false},
      {R"({"key": "a", "face": "round", "skin": 1, "hair": "buzz", "hair_colour": 6,
           "facial_hair": "none", "brows": "straight"})", false},
      {R"({"face": "round", "skin": 1, "hair": "buzz", "hair_colour": 1,
           "facial_hair": "none", "brows": "straight"})", false},
  };
  for (const Case& c : cases) {
    std::string text = base;
    // The search is case-sensitive, so it passes over the "heads" key and finds the four-letter
    // placeholder.
    text.replace(text.find("HEAD"), 4, c.head);
    EXPECT_EQ(ParseHeadManifest(text).ok(), c.ok) << c.head;
  }
}

TEST(HeadComposer, DrawsEveryHeadInEveryExpressionAndTheyDiffer) {
  HeadManifest manifest = ShippedManifest();
  std::vector<HeadDocument> documents =
      ComposeHeads(manifest, testing::ArtDirectory() / "heads" / "parts", Palette::Defaults());
  ASSERT_EQ(documents.size(), kCardKeys.size() * kHeadExpressions.size());
  std::set<std::vector<std::uint8_t>> pictures;
  for (const HeadDocument& document : documents) {
    SCOPED_TRACE(document.name);
    ASSERT_TRUE(document.svg.ok()) << document.svg.error().message;
    EXPECT_TRUE(document.unknown_tokens.empty());
    // Half scale means fewer pixels to draw and compare; size is still in document units, so it
    // must equal the manifest's unscaled width and height.
    Result<RasterizedSvg> picture = RasterizeSvg(document.svg.value(), 0.5f);
    ASSERT_TRUE(picture.ok()) << picture.error().message;
    EXPECT_EQ(picture.value().size.x, manifest.width);
    EXPECT_EQ(picture.value().size.y, manifest.height);
    // The raw pixels are the set's key, so two heads or expressions that come out identical fail
    // here.
    EXPECT_TRUE(pictures.insert(picture.value().image.rgba).second) << "drawn like another";
  }
  EXPECT_EQ(documents.front().name, manifest.heads.front().key + "_idle");
}

TEST(HeadComposer, AMissingPartFailsOnlyTheHeadsThatUseIt) {
  HeadManifest manifest = ShippedManifest();
  // Changes only this copy of the manifest, after loading, so the shipped file stays as it is.
  manifest.hair["buzz"].front = "no_such_part.svg";
  std::vector<HeadDocument> documents =
      ComposeHeads(manifest, testing::ArtDirectory() / "heads" / "parts", Palette::Defaults());
  for (std::size_t i = 0; i < documents.size(); ++i) {
    // Documents come grouped by head, so dividing finds the head: with five expressions, documents
    // 5 to 9 belong to head 1.
    const HeadLook& look = manifest.heads[i / kHeadExpressions.size()];
    EXPECT_EQ(documents[i].svg.ok(), look.hair != "buzz") << documents[i].name;
  }
}

TEST(HeadPalette, GivesTheHeadItsTonesAndTheEvolutionItsTint) {
  Palette palette = Palette::Defaults();
  HeadLook look;
  look.skin = 3;
  look.hair_colour = 5;
  Palette plain = HeadPalette(look, palette);
  EXPECT_EQ(plain.Find("skin"), palette.Find("skin_3"));
  EXPECT_EQ(plain.Find("hair"), palette.Find("hair_5"));
  look.evolution = HeadEvolution{"frost_tint", 0.5f, "frost.svg"};
  Palette icy = HeadPalette(look, palette);
  Color tint = *palette.Find("frost_tint");
  Color skin = *palette.Find("skin_3");
  // A strength of 0.5 puts the skin half way to the tint, which is the mean of the two blues.
  EXPECT_NEAR(icy.Find("skin")->b, (skin.b + tint.b) / 2, 1e-4);
}

}  // namespace
}  // namespace zelvaro

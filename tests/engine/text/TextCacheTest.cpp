/*
 * Checks that the text renderer draws a text once and then serves the same texture until the
 * memory budget or a forgotten store drops it. The tests make a run of Render calls into an
 * in-memory store and compare counts: rasterisationCount tells a fresh drawing from a cached one,
 * aliveCount and alive tell which textures are still held. The counts run on through a test, so
 * the order of the Render calls decides the numbers expected. The last test leaves the fixture and
 * looks at two Apps that need the font library at once.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "TextFixture.h"
#include "engine/App.h"
#include "engine/text/TtfSession.h"

namespace zelvaro {
namespace {

using TextCacheTest = TextTest;

TEST_F(TextCacheTest, TheSameTextEveryFrameIsRasterisedOnce) {
  TextStyle style = Style();
  RenderedText first = renderer_.Render(store_, "امتیاز 120 از 300", style, {400, 100});
  for (int frame = 0; frame < 100; ++frame) {
    RenderedText again = renderer_.Render(store_, "امتیاز 120 از 300", style, {400, 100});
    EXPECT_EQ(again.texture, first.texture);
  }
  EXPECT_EQ(renderer_.rasterisationCount(), 1u);
  EXPECT_EQ(store_.aliveCount(), 1u);
  // Four bytes a pixel: the cache charges for the one picture, not for the 101 calls that returned
  // it.
  EXPECT_EQ(renderer_.cachedBytes(), static_cast<std::size_t>(first.width) * first.height * 4);
}

TEST_F(TextCacheTest, EveryPartOfTheKeyMakesADifferentText) {
  // Each entry alters one thing, so a key that ignored it would hand back the base texture and
  // fail that turn of the loop. A new style field that affects the picture needs an entry here.
  const std::function<void(TextStyle&, Vector2&)> changes[] = {
      [](TextStyle& s, Vector2&) {
        s.color = {1, 0, 0, 1};
      },
      [](TextStyle& s, Vector2&) { s.weight = FontWeight::Bold; },
      [](TextStyle& s, Vector2&) { s.size = 30; },
      [](TextStyle& s, Vector2&) { s.alignment = TextAnchor::UpperLeft; },
      [](TextStyle& s, Vector2&) { s.wrap = false; },
      [](TextStyle& s, Vector2&) { s.bestFit = true; },
      [](TextStyle& s, Vector2&) { s.lineSpacing = 1.5f; },
      [](TextStyle& s, Vector2&) { s.outlineWidth = 2; },
      [](TextStyle& s, Vector2&) {
        s.shadowOffset = {2, -2};
      },
      [](TextStyle&, Vector2& box) { box.x = 60; },  // too narrow for one line
  };
  TextStyle base = Style();
  Vector2 base_box{400, 100};
  TextureId base_texture = renderer_.Render(store_, "سطح 7", base, base_box).texture;
  std::size_t expected = 1;
  for (const auto& change : changes) {
    // Both start again from the base, so the changes do not pile up.
    TextStyle style = base;
    Vector2 box = base_box;
    change(style, box);
    TextureId texture = renderer_.Render(store_, "سطح 7", style, box).texture;
    // Ten changes take the count from 1 to 11.
    EXPECT_EQ(renderer_.rasterisationCount(), ++expected);
    EXPECT_NE(texture, base_texture);
  }
  // The first text is still cached beside the others.
  EXPECT_EQ(renderer_.Render(store_, "سطح 7", base, base_box).texture, base_texture);
  EXPECT_EQ(renderer_.rasterisationCount(), expected);
  FakeTextureStore other_store;
  (void)renderer_.Render(other_store, "سطح 7", base, base_box);
  // The store belongs to the key as well: a texture made in one store is of no use in another, so
  // the same text is drawn a twelfth time.
  EXPECT_EQ(renderer_.rasterisationCount(), expected + 1);
}

// A widget that scales in moves its box a little every frame; the picture stays the same as long
// as the layout does, whether the style wraps, fits or neither.
TEST_F(TextCacheTest, ABoxThatLaysTheTextOutAlikeSharesItsPicture) {
  TextStyle wraps = Style();
  TextStyle fits = Style();
  fits.bestFit = true;
  TextStyle plain = Style();
  plain.wrap = false;
  std::size_t rasterised = 0;
  for (const TextStyle& style : {wraps, fits, plain}) {
    RenderedText first = renderer_.Render(store_, "امتیاز 120 از 300", style, {400, 100});
    ++rasterised;
    // Steps of 0.37 give 109 boxes, the last 439.96 wide, so fractional sizes are tried too. A
    // cache keyed on the raw box would draw again for 108 of them.
    for (float grown = 0; grown < 40; grown += 0.37f) {
      Vector2 box{400 + grown, 100 + grown / 4};
      EXPECT_EQ(renderer_.Render(store_, "امتیاز 120 از 300", style, box).texture, first.texture);
    }
    EXPECT_EQ(renderer_.rasterisationCount(), rasterised);
  }
  EXPECT_EQ(store_.aliveCount(), 3u);
  // Narrower, the wrapping text breaks and the fitting one shrinks: new pictures.
  for (const TextStyle& style : {wraps, fits}) {
    (void)renderer_.Render(store_, "امتیاز 120 از 300", style, {150, 100});
    EXPECT_EQ(renderer_.rasterisationCount(), ++rasterised);
  }
}

TEST_F(TextCacheTest, ASharedPictureIsCountedOnceAndDestroyedWithItsLastBox) {
  TextStyle style = Style();
  RenderedText shared = renderer_.Render(store_, "سطح 7", style, {400, 100});
  const std::size_t bytes = renderer_.cachedBytes();
  (void)renderer_.Render(store_, "سطح 7", style, {410, 100});
  // The 410 wide box found the picture of the 400 wide one, so its bytes are not added a second
  // time.
  EXPECT_EQ(renderer_.cachedBytes(), bytes);
  RenderedText other = renderer_.Render(store_, "سطح 8", style, {400, 100});
  // One byte short of what the two pictures take, so one has to go. Its texture may be destroyed
  // only when no box refers to it any more; freeing it with the first box would leave the second
  // one holding a dead texture.
  renderer_.SetMemoryBudget(renderer_.cachedBytes() - 1);  // both boxes of the first go
  EXPECT_FALSE(store_.alive(shared.texture));
  EXPECT_TRUE(store_.alive(other.texture));
  EXPECT_EQ(store_.destroyed(), std::set<TextureId>{shared.texture});
  EXPECT_EQ(renderer_.cachedBytes(), static_cast<std::size_t>(other.width) * other.height * 4);
  (void)renderer_.Render(store_, "سطح 7", style, {410, 100});  // evicted with its boxes: drawn again
  EXPECT_EQ(renderer_.rasterisationCount(), 3u);
}

TEST_F(TextCacheTest, LeastRecentlyUsedTextsAreEvictedAndTheirTexturesDestroyed) {
  TextStyle style = Style(24);
  // Measures a text through its layout alone, which does not raise the drawing count that the
  // checks below rely on.
  auto bytes = [&](const char* text) {
    TextLayout layout = LayOut(text, style);
    return static_cast<std::size_t>(layout.width) * layout.height * 4;
  };
  // Room for the first and the third text, not for all three.
  std::size_t budget = bytes("الف") + bytes("الف ب پ");
  renderer_.SetMemoryBudget(budget);
  RenderedText a = renderer_.Render(store_, "الف", style, {});
  RenderedText b = renderer_.Render(store_, "الف ب", style, {});
  (void)renderer_.Render(store_, "الف", style, {});  // a is now more recent than b
  // Holding a, b and c would pass the budget by the size of b. Dropping b, the least recently
  // used, lands exactly on the budget, so a stays although it was drawn first.
  RenderedText c = renderer_.Render(store_, "الف ب پ", style, {});
  EXPECT_TRUE(store_.alive(a.texture));
  EXPECT_FALSE(store_.alive(b.texture));
  EXPECT_TRUE(store_.alive(c.texture));
  EXPECT_EQ(renderer_.cachedBytes(), budget);
  EXPECT_EQ(renderer_.rasterisationCount(), 3u);
  (void)renderer_.Render(store_, "الف ب", style, {});  // evicted: drawn again
  EXPECT_EQ(renderer_.rasterisationCount(), 4u);
}

TEST_F(TextCacheTest, ATinyBudgetKeepsOnlyTheNewestText) {
  // Sixteen bytes are four pixels, less than any of these words takes, so each new text pushes out
  // the one before it.
  renderer_.SetMemoryBudget(16);
  TextureId previous = kNoTexture;
  for (const char* text : {"یک", "دو", "سه", "چهار"}) {
    TextureId texture = renderer_.Render(store_, text, Style(), {}).texture;
    EXPECT_TRUE(store_.alive(texture));
    if (previous != kNoTexture) {
      EXPECT_FALSE(store_.alive(previous));
    }
    previous = texture;
  }
  EXPECT_EQ(store_.aliveCount(), 1u);
  EXPECT_EQ(store_.destroyed().size(), 3u);
  renderer_.SetMemoryBudget(0);
  EXPECT_EQ(store_.aliveCount(), 1u);  // the newest stays: a caller may be drawing it
}

TEST_F(TextCacheTest, AForgottenStoreIsNeitherServedNorEvictedInto) {
  TextStyle style = Style();
  auto doomed = std::make_unique<FakeTextureStore>();
  (void)renderer_.Render(*doomed, "سطح 7", style, {});
  (void)renderer_.Render(*doomed, "سطح 8", style, {});
  // Has to be called while the store still exists. It takes the bytes of both texts off the total
  // at once.
  renderer_.ForgetTextures(*doomed);
  doomed.reset();
  EXPECT_EQ(renderer_.cachedBytes(), 0u);
  renderer_.SetMemoryBudget(16);  // would evict into the dead store if it still held its texts
  RenderedText again = renderer_.Render(store_, "سطح 7", style, {});
  EXPECT_TRUE(store_.alive(again.texture));
  // Two drawings for the lost store and one for the new: the repeated words were not served from
  // the old entry.
  EXPECT_EQ(renderer_.rasterisationCount(), 3u);
}

TEST_F(TextCacheTest, AnEmptyTextHasNoTextureAndCostsNothing) {
  RenderedText rendered = renderer_.Render(store_, "", Style(), {100, 100});
  EXPECT_EQ(rendered.texture, kNoTexture);
  EXPECT_EQ(rendered.lineCount, 0);
  EXPECT_EQ(renderer_.rasterisationCount(), 0u);
}

TEST(TextRendererService, EachAppHasOneAndTheFontLibraryOutlivesEitherApp) {
  // The count is shared by the whole process, so the test compares with its value at the start
  // instead of with zero.
  int sessions_before = TtfSession::count();
  FakeTextureStore store;
  auto first = std::make_unique<App>();
  App second;
  TextRenderer& renderer = second.Service<TextRenderer>();
  EXPECT_EQ(&renderer, &second.Service<TextRenderer>());
  EXPECT_NE(&first->Service<TextRenderer>(), &renderer);
  EXPECT_EQ(TtfSession::count(), sessions_before + 2);
  (void)first->Service<TextRenderer>().Render(store, "سلام", TextStyle{}, {});
  first.reset();  // the first App's renderer ends; SDL2_ttf must stay up for the second
  EXPECT_EQ(TtfSession::count(), sessions_before + 1);
  RenderedText rendered = renderer.Render(store, "سلام", TextStyle{}, {});
  EXPECT_NE(rendered.texture, kNoTexture);
  // Inked pixels show that glyphs were really drawn after the first session closed, not merely
  // that a texture was made.
  EXPECT_GT(InkedPixels(store.image(rendered.texture)), 50);
}

}  // namespace
}  // namespace zelvaro

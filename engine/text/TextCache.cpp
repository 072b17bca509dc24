/*
 * Keeps rendered texts in a list, newest use first, with two hash indexes into it: index_ finds
 * one exact key, boxless_ finds the same text in whatever box. Both indexes point at keys inside
 * the list nodes, which stay put when the order changes. Entries may share a picture, whose bytes
 * are counted once. Find comes first; after a miss, ShareLaidOut or Insert adds the key.
 */
#include "engine/text/TextCache.h"

#include <functional>
#include <iterator>

namespace zelvaro {

namespace {

// The shifted seed makes the result depend on order, so colours with red and green swapped mix
// differently.
void Mix(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

void MixFloat(std::size_t& seed, float value) {
  Mix(seed, std::hash<float>{}(value));
}

void MixColor(std::size_t& seed, Color color) {
  MixFloat(seed, color.r);
  MixFloat(seed, color.g);
  MixFloat(seed, color.b);
  MixFloat(seed, color.a);
}

std::size_t PixelBytes(const RenderedText& rendered) {
  // The cast comes first so that the whole product is computed as size_t; 200 by 50 pixels give
  // 40000 bytes.
  return static_cast<std::size_t>(rendered.width) * rendered.height * 4;
}

}  // namespace

// Keys that Equal finds the same must hash the same, so a value may be mixed in here only if Same
// compares it too.
template <bool WithBox>
std::size_t TextCache::Hash<WithBox>::operator()(const TextCacheKeyView& key) const {
  const TextStyle& style = *key.style;
  std::size_t seed = std::hash<std::string_view>{}(key.text);
  Mix(seed, std::hash<const void*>{}(key.store));
  Mix(seed, std::hash<std::string>{}(style.font));
  Mix(seed, static_cast<std::size_t>(style.weight));
  MixFloat(seed, style.size);
  MixColor(seed, style.color);
  Mix(seed, static_cast<std::size_t>(style.alignment));
  // Two flags in one number: wrap alone gives 1, bestFit alone 2, both 3.
  Mix(seed, (style.wrap ? 1u : 0u) | (style.bestFit ? 2u : 0u));
  MixFloat(seed, style.bestFitMinSize);
  MixFloat(seed, style.lineSpacing);
  MixFloat(seed, style.outlineWidth);
  MixColor(seed, style.outlineColor);
  MixFloat(seed, style.shadowOffset.x);
  MixFloat(seed, style.shadowOffset.y);
  MixColor(seed, style.shadowColor);
  if constexpr (WithBox) {
    MixFloat(seed, key.box.x);
    MixFloat(seed, key.box.y);
  }
  return seed;
}

template <bool WithBox>
bool TextCache::Equal<WithBox>::Same(const TextCacheKeyView& a, const TextCacheKeyView& b) {
  return a.store == b.store && a.text == b.text && (!WithBox || a.box == b.box) &&
         *a.style == *b.style;
}

const RenderedText* TextCache::Touch(Order::iterator entry) {
  // splice relinks the node without copying it, so the iterators and key pointers in both indexes
  // stay valid.
  entries_.splice(entries_.begin(), entries_, entry);
  return &entry->picture->rendered;
}

const RenderedText* TextCache::Find(const TextCacheKeyView& key) {
  auto found = index_.find(key);
  if (found == index_.end()) return nullptr;
  return Touch(found->second);
}

const RenderedText* TextCache::ShareLaidOut(const TextCacheKeyView& key, const TextLayout& layout) {
  auto [first, last] = boxless_.equal_range(key);
  for (auto found = first; found != last; ++found) {
    if (found->second->picture->layout != layout) continue;
    // Adding can rehash boxless_ and invalidate found and last, so the loop must end here. The
    // store is taken from the stored key because the view's pointer is const.
    Add({found->first->store, std::string(key.text), *key.style, key.box}, found->second->picture);
    return &entries_.front().picture->rendered;
  }
  return nullptr;
}

void TextCache::Insert(TextureStore& store, std::string_view text, const TextStyle& style,
                       Vector2 box, const TextLayout& layout, const RenderedText& rendered) {
  auto picture = std::make_shared<const Picture>(Picture{layout, rendered, PixelBytes(rendered)});
  bytes_ += picture->bytes;
  Add({&store, std::string(text), style, box}, std::move(picture));
  // Runs after Add, so the new text is at the front and the oldest go first: with a budget of 100
  // and two pictures of 60 bytes, the count reaches 120 and drops to 60.
  EvictPastBudget();
}

// The key must not be cached yet: index_ holds one entry per key, and emplace would leave the old
// one in place. The node is made first because the indexes store its address.
void TextCache::Add(const Key& key, std::shared_ptr<const Picture> picture) {
  entries_.push_front({key, std::move(picture)});
  index_.emplace(&entries_.front().key, entries_.begin());
  boxless_.emplace(&entries_.front().key, entries_.begin());
}

void TextCache::SetBudget(std::size_t bytes) {
  budget_ = bytes;
  EvictPastBudget();
}

void TextCache::Erase(Order::iterator entry, bool destroy) {
  // A count of 1 means no other box holds the picture, so its bytes and texture go with this
  // entry.
  if (entry->picture.use_count() == 1) {
    bytes_ -= entry->picture->bytes;
    TextureId texture = entry->picture->rendered.texture;
    if (destroy && texture != kNoTexture) entry->key.store->DestroyTexture(texture);
  }
  index_.erase(&entry->key);
  auto [first, last] = boxless_.equal_range(&entry->key);
  // Other boxes of the text are equal keys here, so erasing by key would drop them too; only the
  // element pointing at this entry goes. The node is freed last, as both lookups read its key.
  for (auto found = first; found != last; ++found) {
    if (found->second == entry) {
      boxless_.erase(found);
      break;
    }
  }
  entries_.erase(entry);
}

void TextCache::Forget(const TextureStore& store) {
  for (auto entry = entries_.begin(); entry != entries_.end();) {
    // Taken before Erase, which frees the node that entry points to.
    auto next = std::next(entry);
    if (entry->key.store == &store) Erase(entry, false);
    entry = next;
  }
}

// An older box of a picture that a newer box still holds frees nothing: eviction goes on to the
// next oldest, as it would were the picture's age that of its newest box.
void TextCache::EvictPastBudget() {
  while (bytes_ > budget_ && entries_.size() > 1) Erase(std::prev(entries_.end()), true);
}

}  // namespace zelvaro

#include "engine/text/TextCache.h"

#include <functional>

namespace zelvaro {

namespace {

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
  return static_cast<std::size_t>(rendered.width) * rendered.height * 4;
}

}  // namespace

std::size_t TextCache::Hash::operator()(const TextCacheKeyView& key) const {
  const TextStyle& style = *key.style;
  std::size_t seed = std::hash<std::string_view>{}(key.text);
  Mix(seed, std::hash<const void*>{}(key.store));
  Mix(seed, std::hash<std::string>{}(style.font));
  Mix(seed, static_cast<std::size_t>(style.weight));
  MixFloat(seed, style.size);
  MixColor(seed, style.color);
  Mix(seed, static_cast<std::size_t>(style.alignment));
  Mix(seed, (style.wrap ? 1u : 0u) | (style.bestFit ? 2u : 0u));
  MixFloat(seed, style.bestFitMinSize);
  MixFloat(seed, style.lineSpacing);
  MixFloat(seed, style.outlineWidth);
  MixColor(seed, style.outlineColor);
  MixFloat(seed, style.shadowOffset.x);
  MixFloat(seed, style.shadowOffset.y);
  MixColor(seed, style.shadowColor);
  MixFloat(seed, key.box.x);
  MixFloat(seed, key.box.y);
  return seed;
}

bool TextCache::Equal::Same(const TextCacheKeyView& a, const TextCacheKeyView& b) {
  return a.store == b.store && a.text == b.text && a.box == b.box && *a.style == *b.style;
}

const RenderedText* TextCache::Find(const TextCacheKeyView& key) {
  auto found = index_.find(key);
  if (found == index_.end()) return nullptr;
  entries_.splice(entries_.begin(), entries_, found->second);
  return &found->second->rendered;
}

void TextCache::Insert(TextureStore& store, std::string_view text, const TextStyle& style,
                       Vector2 box, const RenderedText& rendered) {
  std::size_t bytes = PixelBytes(rendered);
  entries_.push_front({{&store, std::string(text), style, box}, rendered, bytes});
  index_.emplace(&entries_.front().key, entries_.begin());
  bytes_ += bytes;
  EvictPastBudget();
}

void TextCache::SetBudget(std::size_t bytes) {
  budget_ = bytes;
  EvictPastBudget();
}

void TextCache::Forget(const TextureStore& store) {
  for (auto entry = entries_.begin(); entry != entries_.end();) {
    if (entry->key.store != &store) {
      ++entry;
      continue;
    }
    bytes_ -= entry->bytes;
    index_.erase(&entry->key);
    entry = entries_.erase(entry);
  }
}

void TextCache::EvictPastBudget() {
  while (bytes_ > budget_ && entries_.size() > 1) {
    Entry& oldest = entries_.back();
    if (oldest.rendered.texture != kNoTexture)
      oldest.key.store->DestroyTexture(oldest.rendered.texture);
    bytes_ -= oldest.bytes;
    index_.erase(&oldest.key);
    entries_.pop_back();
  }
}

}  // namespace zelvaro

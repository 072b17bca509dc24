#pragma once

// Rendered texts kept by (texture store, text, style, box), least recently used first out once
// their pixels pass the budget; an evicted text's texture is destroyed in its store once no other
// box holds it. A lookup copies nothing, so a hit per frame costs a hash and a comparison. Each
// picture keeps its layout, so another box that lays the text out alike shares that picture.

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/base/Vector.h"
#include "engine/render/TextureStore.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextRenderer.h"
#include "engine/text/TextStyle.h"

namespace zelvaro {

struct TextCacheKeyView {
  const TextureStore* store = nullptr;
  std::string_view text;
  const TextStyle* style = nullptr;
  Vector2 box;
};

class TextCache {
 public:
  explicit TextCache(std::size_t budget_bytes) : budget_(budget_bytes) {}

  // The cached text, now the most recently used; nullptr on a miss.
  const RenderedText* Find(const TextCacheKeyView& key);
  // A cached picture of the key's store, text and style, in another box, laid out as layout:
  // kept for the key's box too (no pixels more) and returned, now the most recently used.
  // nullptr when there is none.
  const RenderedText* ShareLaidOut(const TextCacheKeyView& key, const TextLayout& layout);
  // Keeps rendered (its texture now owned by the cache) and evicts past the budget. The newest
  // text stays even alone over the budget: its caller is about to draw it.
  void Insert(TextureStore& store, std::string_view text, const TextStyle& style, Vector2 box,
              const TextLayout& layout, const RenderedText& rendered);
  void SetBudget(std::size_t bytes);
  // Drops the texts of one store without destroying their textures.
  void Forget(const TextureStore& store);
  std::size_t bytes() const { return bytes_; }
  std::size_t size() const { return entries_.size(); }

 private:
  struct Key {
    TextureStore* store;
    std::string text;
    TextStyle style;
    Vector2 box;
    TextCacheKeyView view() const { return {store, text, &style, box}; }
  };
  // WithBox false: the box is left out, for the texts of one store, text and style in any box.
  template <bool WithBox>
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(const TextCacheKeyView& key) const;
    std::size_t operator()(const Key* key) const { return (*this)(key->view()); }
  };
  template <bool WithBox>
  struct Equal {
    using is_transparent = void;
    static bool Same(const TextCacheKeyView& a, const TextCacheKeyView& b);
    bool operator()(const Key* a, const Key* b) const { return Same(a->view(), b->view()); }
    bool operator()(const TextCacheKeyView& a, const Key* b) const { return Same(a, b->view()); }
    bool operator()(const Key* a, const TextCacheKeyView& b) const { return Same(a->view(), b); }
  };
  struct Picture {
    TextLayout layout;
    RenderedText rendered;
    std::size_t bytes;
  };
  struct Entry {
    Key key;
    std::shared_ptr<const Picture> picture;  // shared by the boxes that lay the text out alike
  };
  using Order = std::list<Entry>;  // most recently used first

  const RenderedText* Touch(Order::iterator entry);
  void Add(const Key& key, std::shared_ptr<const Picture> picture);
  // Drops the entry; the last entry of a picture takes its pixels off the count and, when
  // destroy is set, destroys its texture.
  void Erase(Order::iterator entry, bool destroy);
  void EvictPastBudget();

  std::size_t budget_;
  std::size_t bytes_ = 0;
  Order entries_;
  std::unordered_map<const Key*, Order::iterator, Hash<true>, Equal<true>> index_;
  std::unordered_multimap<const Key*, Order::iterator, Hash<false>, Equal<false>> boxless_;
};

}  // namespace zelvaro

/*
 * Turns a coverage mask of glyphs into a coloured picture with an optional outline and shadow.
 * PaddingFor tells how much room to leave around the text, and ComposeText expects a mask that
 * already has it, since the picture is no larger than the mask. The outline is the glyph mask
 * grown by DilateMask, and the shadow is the outlined shape moved by a whole number of pixels.
 * Colours stay straight, not premultiplied, throughout.
 */
#include "engine/text/TextEffects.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zelvaro {

namespace {

// One pixel of the round pen, as an offset from its centre, with weight in (0, 1].
struct Tap {
  int dx;
  int dy;
  float weight;
};

// A straight colour and its alpha (already scaled by coverage), for "over".
struct Layer {
  float r, g, b, a;
};

bool HasShadow(const TextStyle& style) {
  return (style.shadowOffset.x != 0 || style.shadowOffset.y != 0) && style.shadowColor.a > 0;
}

// Rounding up is enough room: a pen pixel lies nearer than radius + 0.5, so along either axis it
// never goes past ceil(radius).
int OutlineRadius(const TextStyle& style) {
  return style.outlineWidth > 0 ? static_cast<int>(std::ceil(style.outlineWidth)) : 0;
}

std::vector<Tap> PenTaps(float radius) {
  std::vector<Tap> taps;
  int reach = static_cast<int>(std::ceil(radius + 0.5f));
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      // Full weight inside, fading to 0 over one pixel at the rim. For radius 1 the centre gets 1,
      // the side neighbours 0.5 and the diagonal ones about 0.09.
      float weight = std::clamp(radius + 0.5f - std::hypot(float(dx), float(dy)), 0.0f, 1.0f);
      if (weight > 0) taps.push_back({dx, dy, weight});
    }
  }
  return taps;
}

Layer Over(Layer top, Layer bottom) {
  float alpha = top.a + bottom.a * (1 - top.a);
  // Nothing to show, and the division by alpha below would be by zero.
  if (alpha <= 0) return {0, 0, 0, 0};
  auto mix = [&](float t, float b) { return (t * top.a + b * bottom.a * (1 - top.a)) / alpha; };
  return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), alpha};
}

Layer Paint(Color color, std::uint8_t coverage) {
  return {color.r, color.g, color.b, color.a * (coverage / 255.0f)};
}

std::uint8_t Byte(float channel) {
  // Adding 0.5 rounds to the nearest: 0.5 becomes 128.
  return static_cast<std::uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Glyphs alone: each pixel is the text colour at its coverage, no blending needed.
PixelImage ColourGlyphs(const AlphaMask& glyphs, Color color) {
  PixelImage picture(glyphs.width, glyphs.height);
  const std::uint8_t rgb[3] = {Byte(color.r), Byte(color.g), Byte(color.b)};
  unsigned alpha = Byte(color.a);
  for (std::size_t i = 0; i < glyphs.alpha.size(); ++i) {
    unsigned coverage = glyphs.alpha[i];
    if (coverage == 0) continue;
    std::uint8_t* out = &picture.rgba[i * 4];
    out[0] = rgb[0];
    out[1] = rgb[1];
    out[2] = rgb[2];
    // Adding 127 rounds the integer division: 128 * 127 / 255 is 63.75 and gives 64. With alpha
    // 255 the coverage comes out unchanged.
    out[3] = static_cast<std::uint8_t>((alpha * coverage + 127) / 255);
  }
  return picture;
}

}  // namespace

EffectPadding PaddingFor(const TextStyle& style) {
  int outline = OutlineRadius(style);
  EffectPadding padding{outline, outline, outline, outline};
  if (HasShadow(style)) {
    // y up: a positive offset moves the shadow towards the top rows.
    int dx = static_cast<int>(std::lround(style.shadowOffset.x));
    int dy = static_cast<int>(std::lround(style.shadowOffset.y));
    // The outline casts a shadow too, so the offset adds to its padding. Outline 2 with offset (3,
    // -4) gives left 2, right 5, top 2, bottom 6. The rounding must match ComposeText's, or the
    // shadow could pass the edge.
    padding.left += std::max(0, -dx);
    padding.right += std::max(0, dx);
    padding.top += std::max(0, dy);
    padding.bottom += std::max(0, -dy);
  }
  return padding;
}

AlphaMask DilateMask(const AlphaMask& mask, float radius) {
  AlphaMask grown(mask.width, mask.height);
  std::vector<Tap> taps = PenTaps(radius);
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      std::uint8_t source = mask.at(x, y);
      if (source == 0) continue;
      for (const Tap& tap : taps) {
        int tx = x + tap.dx;
        int ty = y + tap.dy;
        // The result is as large as the input, so growth past the edge is lost; the mask needs its
        // padding beforehand.
        if (!grown.contains(tx, ty)) continue;
        auto value = static_cast<std::uint8_t>(source * tap.weight + 0.5f);
        std::uint8_t& into = grown.at(tx, ty);
        // The maximum, not the sum: overlapping pen marks would otherwise add up and harden the
        // soft edge.
        into = std::max(into, value);
      }
    }
  }
  return grown;
}

PixelImage ComposeText(const AlphaMask& glyphs, const TextStyle& style) {
  bool outlined = style.outlineWidth > 0 && style.outlineColor.a > 0;
  bool shadowed = HasShadow(style);
  if (!outlined && !shadowed) return ColourGlyphs(glyphs, style.color);
  AlphaMask outline = outlined ? DilateMask(glyphs, style.outlineWidth) : AlphaMask{};
  const AlphaMask& body = outlined ? outline : glyphs;  // what casts the shadow
  int shift_x = static_cast<int>(std::lround(style.shadowOffset.x));
  // Negated because the style's y points up while rows count down.
  int shift_y = -static_cast<int>(std::lround(style.shadowOffset.y));
  PixelImage picture(glyphs.width, glyphs.height);
  for (int y = 0; y < glyphs.height; ++y) {
    for (int x = 0; x < glyphs.width; ++x) {
      // Looks back from the target pixel: with offset (3, -4) the shifts are 3 and 4, so pixel
      // (10, 10) takes the coverage at (7, 6). Sources outside the mask cast nothing.
      std::uint8_t cast = shadowed && body.contains(x - shift_x, y - shift_y)
                              ? body.at(x - shift_x, y - shift_y)
                              : 0;
      std::uint8_t rim = outlined ? outline.at(x, y) : 0;
      std::uint8_t glyph = glyphs.at(x, y);
      if ((cast | rim | glyph) == 0) continue;  // most of a text's picture is empty
      // Without a shadow cast is 0, so this layer has alpha 0 and adds nothing to the ones above.
      Layer pixel = Paint(style.shadowColor, cast);
      if (outlined) pixel = Over(Paint(style.outlineColor, rim), pixel);
      pixel = Over(Paint(style.color, glyph), pixel);
      std::uint8_t* out = picture.pixel(x, y);
      out[0] = Byte(pixel.r);
      out[1] = Byte(pixel.g);
      out[2] = Byte(pixel.b);
      out[3] = Byte(pixel.a);
    }
  }
  return picture;
}

}  // namespace zelvaro

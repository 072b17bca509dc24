/*
 * Parses SVG text with librsvg, draws it onto a cairo image surface and converts the result into a
 * PixelImage. RasterizeSvg runs these steps in order and returns an error at the first that fails;
 * the unique_ptr aliases release the librsvg and cairo objects on those early exits.
 * CopyStraightAlpha does the conversion last, since cairo stores colour multiplied by alpha and
 * the image does not.
 */
#include "engine/art/SvgRasterizer.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace zelvaro {

namespace {

struct HandleRelease {
  void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct SurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using HandlePtr = std::unique_ptr<RsvgHandle, HandleRelease>;
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using ContextPtr = std::unique_ptr<cairo_t, ContextRelease>;

// librsvg's messages end in a line break; a log line should not.
std::string TakeMessage(GError* error, const char* fallback) {
  std::string message = error != nullptr && error->message != nullptr ? error->message : fallback;
  if (error != nullptr) g_error_free(error);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return message;
}

// cairo's ARGB32 is premultiplied, one native-endian 32-bit word per pixel.
void CopyStraightAlpha(cairo_surface_t* surface, PixelImage& image) {
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < image.height; ++y) {
    const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < image.width; ++x) {
      std::uint32_t word;
      std::memcpy(&word, row + x * 4, 4);
      std::uint32_t alpha = word >> 24;
      std::uint8_t* out = image.pixel(x, y);
      out[3] = static_cast<std::uint8_t>(alpha);
      // A fully transparent pixel has no colour to recover, and the division below would be by
      // zero, so its colour is set to 0.
      if (alpha == 0) {
        out[0] = out[1] = out[2] = 0;
        continue;
      }
      for (int channel = 0; channel < 3; ++channel) {
        std::uint32_t premultiplied = (word >> (16 - channel * 8)) & 0xFF;
        // Adding alpha / 2 rounds to nearest: with premultiplied 64 and alpha 128, (16320 + 64) /
        // 128 is 128, where plain division would give 127.
        out[channel] = static_cast<std::uint8_t>((premultiplied * 255 + alpha / 2) / alpha);
      }
    }
  }
}

}  // namespace

Result<RasterizedSvg> RasterizeSvg(std::string_view svg_text, float scale) {
  // The negated test also turns away NaN, which scale <= 0 would let through.
  if (!(scale > 0)) return MakeError("scale must be positive");
  GError* error = nullptr;
  HandlePtr handle(rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg_text.data()),
                                             svg_text.size(), &error));
  if (!handle) return MakeError("not SVG: " + TakeMessage(error, "unreadable"));
  gdouble width = 0;
  gdouble height = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height)) {
    return MakeError("the document has no width and height");
  }
  if (!(width > 0) || !(height > 0)) return MakeError("the document's size is not positive");

  RasterizedSvg result;
  result.size = {static_cast<float>(width), static_cast<float>(height)};
  // The 1e-3 absorbs float noise before rounding up. A width of 100 at scale 1.1f comes to about
  // 110.000002; without the subtraction that would become 111 pixels, with it 110.
  int pixel_width = static_cast<int>(std::ceil(width * scale - 1e-3));
  int pixel_height = static_cast<int>(std::ceil(height * scale - 1e-3));
  pixel_width = pixel_width < 1 ? 1 : pixel_width;
  pixel_height = pixel_height < 1 ? 1 : pixel_height;

  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixel_width, pixel_height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    return MakeError("cannot make a " + std::to_string(pixel_width) + "x" +
                     std::to_string(pixel_height) + " surface");
  }
  ContextPtr context(cairo_create(surface.get()));
  // The viewport keeps the exact product, not the rounded pixel size, so the drawing is not
  // stretched to fill the last partial pixel.
  RsvgRectangle viewport{0, 0, width * scale, height * scale};
  if (!rsvg_handle_render_document(handle.get(), context.get(), &viewport, &error)) {
    return MakeError("cannot render: " + TakeMessage(error, "unknown error"));
  }
  // Completes pending drawing before the pixel memory is read directly.
  cairo_surface_flush(surface.get());
  result.image = PixelImage(pixel_width, pixel_height);
  CopyStraightAlpha(surface.get(), result.image);
  return result;
}

bool HasVisiblePixels(const PixelImage& image) {
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) {
    if (image.rgba[i] != 0) return true;
  }
  return false;
}

}  // namespace zelvaro

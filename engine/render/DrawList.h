#pragma once

// What a frame draws, as plain data: indexed triangles in screen pixels (y up, origin lower
// left), each command one texture and one clip rectangle. The engine fills it; a backend turns
// each command into one SDL_RenderGeometry call. Consecutive additions with the same texture and
// clip join the last command, so a frame is as many draw calls as texture or clip changes.

#include <cstdint>
#include <optional>
#include <vector>

#include "common/base/Vector.h"
#include "engine/render/Color.h"
#include "engine/render/RectF.h"
#include "engine/render/TextureStore.h"

namespace zelvaro {

struct DrawVertex {
  Vector2 position;  // screen pixels
  Color color;       // multiplies the texture (or is the colour, untextured)
  Vector2 uv;        // texture fractions, y up
};

struct DrawCommand {
  TextureId texture = kNoTexture;
  std::optional<RectF> clip;  // screen pixels; none = the whole screen
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

// What a camera asks of the screen before its geometry: fill a rectangle (its viewport) with a
// colour. Kept in the list in order with the draws.
struct ClearCommand {
  RectF area;  // screen pixels
  Color color;
};

class DrawList {
 public:
  // corners and uvs counter-clockwise from the lower left.
  void AddQuad(TextureId texture, const Vector2 (&corners)[4], const Vector2 (&uvs)[4],
               Color color);
  void AddQuad(TextureId texture, const Vector2 (&corners)[4], const Vector2 (&uvs)[4],
               const Color (&colors)[4]);
  // An axis-aligned rectangle with a texture region (or a plain colour with kNoTexture).
  void AddRect(TextureId texture, const RectF& screen, const RectF& uv, Color color);
  // Any triangles; indices refer to vertices (0-based within this call).
  void AddTriangles(TextureId texture, const std::vector<DrawVertex>& vertices,
                    const std::vector<std::uint32_t>& indices);
  // Clip rectangles nest: a pushed one is intersected with the current one.
  void PushClip(const RectF& screen);
  void PopClip();
  void Clear(const RectF& area, Color color);

  // One entry per command or clear, in submission order.
  struct Step {
    bool isClear = false;
    ClearCommand clear;
    DrawCommand draw;
  };
  const std::vector<Step>& steps() const { return steps_; }
  const std::vector<DrawVertex>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  std::size_t drawCallCount() const;
  void Reset();  // keeps the buffers' capacity

 private:
  DrawCommand& CommandFor(TextureId texture);
  std::vector<Step> steps_;
  std::vector<DrawVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<RectF> clips_;
};

}  // namespace zelvaro

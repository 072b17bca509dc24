/*
 * Gathers a frame's geometry into shared vertex and index arrays plus an ordered list of steps,
 * each a clear or a run of indices. The Add calls ask CommandFor for the step to extend, then
 * append to the arrays and raise its count. A step stores the clip that was on top of the stack
 * when it began, so PushClip and PopClip must surround the calls they are meant for.
 */
#include "engine/render/DrawList.h"

#include <cassert>

namespace zelvaro {

namespace {

std::optional<RectF> CurrentClip(const std::vector<RectF>& clips) {
  if (clips.empty()) return std::nullopt;
  return clips.back();
}

}  // namespace

// The reference points into steps_, so callers must finish with it before another step is pushed.
DrawCommand& DrawList::CommandFor(TextureId texture) {
  std::optional<RectF> clip = CurrentClip(clips_);
  // Only the last step can grow, since its indices end where indices_ ends; a clear between two
  // equal draws starts a new command, which keeps their order on screen.
  if (!steps_.empty() && !steps_.back().isClear && steps_.back().draw.texture == texture &&
      steps_.back().draw.clip == clip) {
    return steps_.back().draw;
  }
  Step step;
  step.draw.texture = texture;
  step.draw.clip = clip;
  step.draw.firstIndex = static_cast<std::uint32_t>(indices_.size());
  steps_.push_back(step);
  return steps_.back().draw;
}

void DrawList::AddQuad(TextureId texture, const Vector2 (&corners)[4], const Vector2 (&uvs)[4],
                       Color color) {
  const Color colors[4] = {color, color, color, color};
  AddQuad(texture, corners, uvs, colors);
}

void DrawList::AddQuad(TextureId texture, const Vector2 (&corners)[4], const Vector2 (&uvs)[4],
                       const Color (&colors)[4]) {
  DrawCommand& command = CommandFor(texture);
  auto base = static_cast<std::uint32_t>(vertices_.size());
  for (int i = 0; i < 4; ++i) vertices_.push_back({corners[i], colors[i], uvs[i]});
  // Both triangles share the diagonal from corner 0 to corner 2. With 8 vertices already stored
  // the indices are 8, 9, 10, 8, 10, 11.
  for (std::uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + index);
  command.indexCount += 6;
}

void DrawList::AddRect(TextureId texture, const RectF& screen, const RectF& uv, Color color) {
  const Vector2 corners[4] = {{screen.x, screen.y},
                              {screen.xMax(), screen.y},
                              {screen.xMax(), screen.yMax()},
                              {screen.x, screen.yMax()}};
  const Vector2 uvs[4] = {{uv.x, uv.y}, {uv.xMax(), uv.y}, {uv.xMax(), uv.yMax()}, {uv.x, uv.yMax()}};
  AddQuad(texture, corners, uvs, color);
}

void DrawList::AddTriangles(TextureId texture, const std::vector<DrawVertex>& vertices,
                            const std::vector<std::uint32_t>& indices) {
  DrawCommand& command = CommandFor(texture);
  auto base = static_cast<std::uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  for (std::uint32_t index : indices) {
    assert(index < vertices.size() && "DrawList::AddTriangles: index past the vertices");
    indices_.push_back(base + index);
  }
  command.indexCount += static_cast<std::uint32_t>(indices.size());
}

void DrawList::PushClip(const RectF& screen) {
  // Intersecting on push lets the top entry alone stand for the whole nest: 0 to 100 and then 50
  // to 200 along x leaves 50 to 100.
  clips_.push_back(clips_.empty() ? screen : clips_.back().Intersection(screen));
}

void DrawList::PopClip() {
  assert(!clips_.empty() && "DrawList::PopClip without PushClip");
  clips_.pop_back();
}

void DrawList::Clear(const RectF& area, Color color) {
  Step step;
  step.isClear = true;
  step.clear = {area, color};
  steps_.push_back(step);
}

std::size_t DrawList::drawCallCount() const {
  std::size_t count = 0;
  for (const Step& step : steps_) count += step.isClear || step.draw.indexCount > 0 ? 1 : 0;
  return count;
}

void DrawList::Reset() {
  steps_.clear();
  vertices_.clear();
  indices_.clear();
  clips_.clear();
}

}  // namespace zelvaro

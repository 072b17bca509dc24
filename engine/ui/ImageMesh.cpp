/*
 * Turns a sprite and a screen rectangle into rectangles or a triangle fan on a draw list.
 * AddFilled clamps the amount, then sends radial fills to AddRadial and cuts straight ones with
 * KeepPart. Both cut position and texture coordinates by the same fractions, so a partial fill
 * crops the picture and does not squeeze it. AddSliced instead sizes its corners from the borders
 * and lets the patches between them take up the rest. No state is kept between calls.
 */
#include "engine/ui/ImageMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace zelvaro {

namespace {

constexpr float kTurn = 2 * std::numbers::pi_v<float>;

// The point where the ray from the centre at angle (radians, counter-clockwise from +x) leaves
// the square [-1, 1]^2.
Vector2 SquareEdgePoint(float angle) {
  float dx = std::cos(angle), dy = std::sin(angle);
  // Dividing by the larger component puts it at 1 or -1, on the square's edge: at 45 degrees both
  // become 1, the corner. The larger one is at least about 0.707, so the divisor is never zero;
  // the clamp below removes rounding overshoot.
  float reach = 1 / std::max(std::abs(dx), std::abs(dy));
  return {std::clamp(dx * reach, -1.0f, 1.0f), std::clamp(dy * reach, -1.0f, 1.0f)};
}

float StartAngle(int origin) {
  switch (origin) {
    case 1: return 0;                        // right
    case 2: return kTurn / 4;                // top
    case 3: return kTurn / 2;                // left
    default: return 3 * kTurn / 4;           // bottom
  }
}

float Wrap(float angle) {
  // fmod keeps the sign of its input, so a negative remainder gets one turn added: minus a quarter
  // turn becomes three quarters.
  angle = std::fmod(angle, kTurn);
  return angle < 0 ? angle + kTurn : angle;
}

void AddRadial(DrawList& list, const Sprite& sprite, const RectF& rect, const FillShape& fill,
               Color color) {
  float sweep = std::clamp(fill.amount, 0.0f, 1.0f) * kTurn;
  if (sweep <= 0) return;
  float start = StartAngle(fill.origin);
  float direction = fill.clockwise ? -1.0f : 1.0f;
  // Offsets are angles from the start, measured along the sweep. Each corner inside the sweep
  // needs its own vertex, or a straight edge would cut it off. Half a clockwise turn from the
  // bottom passes corners at 1/8 and 3/8 of a turn, giving offsets 0, 1/8, 3/8 and 1/2.
  std::vector<float> offsets{0};
  for (float corner : {kTurn / 8, 3 * kTurn / 8, 5 * kTurn / 8, 7 * kTurn / 8}) {
    float offset = Wrap((corner - start) * direction);
    if (offset > 0 && offset < sweep) offsets.push_back(offset);
  }
  // The loop meets corners by fixed angle, not in sweep order (3/8 before 1/8 in that example),
  // and the fan needs neighbours side by side. The sweep's end exceeds every kept corner, so it
  // can follow unsorted.
  std::sort(offsets.begin(), offsets.end());
  offsets.push_back(sweep);
  auto vertex = [&](Vector2 unit) {
    Vector2 f{(unit.x + 1) / 2, (unit.y + 1) / 2};
    return DrawVertex{{rect.x + f.x * rect.width, rect.y + f.y * rect.height},
                      color,
                      {sprite.uv.x + f.x * sprite.uv.width, sprite.uv.y + f.y * sprite.uv.height}};
  };
  std::vector<DrawVertex> vertices{vertex({0, 0})};
  std::vector<std::uint32_t> indices;
  for (float offset : offsets) {
    vertices.push_back(vertex(SquareEdgePoint(start + direction * offset)));
  }
  // Vertex 0 is the centre; each triangle joins it to two neighbouring edge points. Four offsets
  // make five vertices and three triangles.
  for (std::uint32_t i = 1; i + 1 < vertices.size(); ++i) {
    indices.insert(indices.end(), {0u, i, i + 1});
  }
  list.AddTriangles(sprite.texture, vertices, indices);
}

// Cuts at a fraction of a span from one side: the kept part of [lo, lo + size].
void KeepPart(float& lo, float& size, float amount, bool from_far_side) {
  float kept = size * amount;
  // The start must move before size is overwritten: a quarter of [0, 100] from the far side keeps
  // 25 and starts at 75.
  if (from_far_side) lo += size - kept;
  size = kept;
}

}  // namespace

RectF FitAspect(const RectF& rect, Vector2 sprite_size) {
  if (sprite_size.x <= 0 || sprite_size.y <= 0 || rect.width <= 0 || rect.height <= 0) return rect;
  // The smaller ratio fits both ways: a 100 x 50 sprite in a 200 x 200 rectangle gets scale 2 and
  // becomes 200 x 100.
  float scale = std::min(rect.width / sprite_size.x, rect.height / sprite_size.y);
  Vector2 size = sprite_size * scale;
  Vector2 centre = rect.center();
  return {centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
}

void AddSliced(DrawList& list, const Sprite& sprite, const RectF& rect, float scale, Color color) {
  float left = sprite.border.left * scale, right = sprite.border.right * scale;
  float bottom = sprite.border.bottom * scale, top = sprite.border.top * scale;
  // Borders of 30 and 10 in a width of 20 are halved to 15 and 5, which leaves the middle column
  // empty. The second test keeps the divisor positive.
  if (left + right > rect.width && left + right > 0) {
    float shrink = rect.width / (left + right);
    left *= shrink;
    right *= shrink;
  }
  if (bottom + top > rect.height && bottom + top > 0) {
    float shrink = rect.height / (bottom + top);
    bottom *= shrink;
    top *= shrink;
  }
  const float xs[4] = {rect.x, rect.x + left, rect.xMax() - right, rect.xMax()};
  const float ys[4] = {rect.y, rect.y + bottom, rect.yMax() - top, rect.yMax()};
  Vector2 size = sprite.size;
  const RectF& uv = sprite.uv;
  // Texture cuts use the unscaled borders as fractions of the sprite's size, so a shrunken corner
  // still shows its whole piece of the picture.
  const float us[4] = {uv.x, uv.x + uv.width * sprite.border.left / size.x,
                       uv.xMax() - uv.width * sprite.border.right / size.x, uv.xMax()};
  const float vs[4] = {uv.y, uv.y + uv.height * sprite.border.bottom / size.y,
                       uv.yMax() - uv.height * sprite.border.top / size.y, uv.yMax()};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      RectF patch{xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
      if (patch.width <= 0 || patch.height <= 0) continue;
      RectF patch_uv{us[column], vs[row], us[column + 1] - us[column], vs[row + 1] - vs[row]};
      list.AddRect(sprite.texture, patch, patch_uv, color);
    }
  }
}

void AddFilled(DrawList& list, const Sprite& sprite, const RectF& rect, const FillShape& fill,
               Color color) {
  float amount = std::clamp(fill.amount, 0.0f, 1.0f);
  if (amount <= 0) return;
  if (fill.method == FillMethod::Radial360) {
    AddRadial(list, sprite, rect, fill, color);
    return;
  }
  RectF area = rect, uv = sprite.uv;
  // Any origin other than 1 fills from the left or the bottom.
  bool far = fill.origin == 1;
  if (fill.method == FillMethod::Horizontal) {
    KeepPart(area.x, area.width, amount, far);
    KeepPart(uv.x, uv.width, amount, far);
  } else {
    KeepPart(area.y, area.height, amount, far);
    KeepPart(uv.y, uv.height, amount, far);
  }
  list.AddRect(sprite.texture, area, uv, color);
}

}  // namespace zelvaro

/*
 * Multiplies a graphic's own colour by its state tint and the group alpha.
 */
#include "engine/ui/Graphic.h"

namespace zelvaro {

Color Graphic::VertexColor(float group_alpha) const {
  Color result = color * tint;
  result.a *= group_alpha;
  return result;
}

}  // namespace zelvaro

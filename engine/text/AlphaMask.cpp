/*
 * Merges one coverage mask into another, clipping the ranges first so the inner loop needs no
 * bounds checks.
 */
#include "engine/text/AlphaMask.h"

#include <algorithm>

namespace zelvaro {

void DrawMask(AlphaMask& target, const AlphaMask& source, int left, int top) {
  int first_row = std::max(0, -top);
  // A source 8 rows high at top 5 in a target of 10 keeps rows 0 to 4.
  int last_row = std::min(source.height, target.height - top);
  int first_column = std::max(0, -left);
  int last_column = std::min(source.width, target.width - left);
  for (int y = first_row; y < last_row; ++y) {
    const std::uint8_t* from = source.alpha.data() + static_cast<std::size_t>(y) * source.width;
    std::uint8_t* into = target.alpha.data() + static_cast<std::size_t>(top + y) * target.width;
    for (int x = first_column; x < last_column; ++x) {
      into[left + x] = std::max(into[left + x], from[x]);
    }
  }
}

}  // namespace zelvaro

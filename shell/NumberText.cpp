#include "shell/NumberText.h"

namespace zelvaro {

std::string WithThousands(std::int64_t value) {
  const bool negative = value < 0;
  // Unsigned, so the most negative value turns positive without overflowing.
  std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return negative ? "-" + grouped : grouped;
}

}  // namespace zelvaro

#pragma once

// Counts as the menu shows them: thousands separated by commas ("#,0"), digits in their own
// order whatever the line's direction.

#include <cstdint>
#include <string>

namespace zelvaro {

std::string WithThousands(std::int64_t value);

}  // namespace zelvaro

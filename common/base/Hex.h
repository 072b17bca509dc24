#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zelvaro {

// Two lowercase hexadecimal digits per byte, in order.
std::string HexLower(std::span<const std::uint8_t> bytes);

}  // namespace zelvaro

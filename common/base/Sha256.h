#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelvaro {

using Sha256Digest = std::array<std::uint8_t, 32>;

// SHA-256 of the bytes. OpenSSL fails here only when it cannot allocate, which is reported like
// any other allocation failure (std::bad_alloc).
Sha256Digest Sha256(std::string_view data);
// The digest as 64 lowercase hexadecimal digits.
std::string Sha256Hex(std::string_view data);

}  // namespace zelvaro

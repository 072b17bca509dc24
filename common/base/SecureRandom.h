#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/base/Result.h"

namespace zelvaro {

// Bytes from the operating system's cryptographically secure source (through OpenSSL), for
// tokens, keys, initialisation vectors and identifiers. Fails only when that source does.
Result<std::vector<std::uint8_t>> SecureRandomBytes(std::size_t count);

}  // namespace zelvaro

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelvaro::backend {

void EnsureSodium();
// `bytes` random bytes from the system's secure source, as lowercase hexadecimal.
std::string RandomHex(std::size_t bytes);
// A code of `length` characters from an alphabet without look-alike letters.
std::string RandomCode(std::size_t length);
// Comparison whose time does not depend on where the texts differ.
bool SameSecret(std::string_view a, std::string_view b);

}  // namespace zelvaro::backend

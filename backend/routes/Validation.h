#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvaro::backend {

// A user name: valid UTF-8 of 1 to 32 characters (at most 64 bytes), no control characters,
// not only blanks. Persian letters and inner blanks are fine.
bool ValidUsername(std::string_view name);
// Valid UTF-8 without control characters, at most `max_bytes` long.
bool PlainText(std::string_view text, std::size_t max_bytes);
// Letters, digits, '-' and '_' only, 1 to `max_bytes` long: tickets, keys, device ids.
bool Token(std::string_view text, std::size_t max_bytes);
// A decimal integer within [min, max].
std::optional<long long> ParseInteger(std::string_view text, long long min, long long max);
std::string Trim(std::string_view text);

}  // namespace zelvaro::backend

#pragma once

// UTF-8 decoding that keeps each character's byte range, so the text layer can cut a string at
// character boundaries (runs, line breaks) without re-encoding it.

#include <cstddef>
#include <string_view>
#include <vector>

namespace zelvaro {

struct Utf8Char {
  char32_t code = 0;       // U+FFFD for a malformed sequence
  std::size_t offset = 0;  // first byte in the string
  std::size_t length = 0;  // bytes, 1 to 4
};

// Every character of text in order. A malformed byte becomes one U+FFFD of length 1, so the
// byte ranges always cover the whole string.
std::vector<Utf8Char> DecodeUtf8(std::string_view text);

}  // namespace zelvaro

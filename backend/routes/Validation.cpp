/*
 * Checks and cleans text that comes from clients before routes use it. ValidUsername and PlainText
 * share CountCharacters, whose -1 for refused text fails both of their range tests. The checks do
 * not change their input, so a caller that wants blanks removed calls Trim and keeps its result.
 */
#include "backend/routes/Validation.h"

#include <charconv>

namespace zelvaro::backend {
namespace {

// Number of code points, or -1 when the text is not valid UTF-8 or holds a control character.
long CountCharacters(std::string_view text) {
  long count = 0;
  for (std::size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length of the sequence: 0xd9 shifted right by 5 is 6, so 2 bytes. A
    // stray continuation byte such as 0x80 matches no pattern and gives 0.
    std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xe ? 3
                                         : (byte >> 3) == 0x1e ? 4 : 0;
    // This bound keeps the loop below from reading past the end when the text stops inside a
    // character.
    if (length == 0 || i + length > text.size()) return -1;
    if (length == 1 && (byte < 0x20 || byte == 0x7f)) return -1;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return -1;
    }
    i += length;
    ++count;
  }
  return count;
}

}  // namespace

bool ValidUsername(std::string_view name) {
  // The byte limit applies as well as the character limit: 32 two-byte letters fit in exactly 64
  // bytes, but 32 three-byte ones do not.
  if (name.empty() || name.size() > 64) return false;
  long characters = CountCharacters(name);
  if (characters < 1 || characters > 32) return false;
  return !Trim(name).empty();
}

bool PlainText(std::string_view text, std::size_t max_bytes) {
  return text.size() <= max_bytes && CountCharacters(text) >= 0;
}

bool Token(std::string_view text, std::size_t max_bytes) {
  if (text.empty() || text.size() > max_bytes) return false;
  for (char c : text) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::optional<long long> ParseInteger(std::string_view text, long long min, long long max) {
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so the end test refuses "12a".
  // Leading blanks and '+' are refused too, and so is a number too large for long long.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  if (value < min || value > max) return std::nullopt;
  return value;
}

std::string Trim(std::string_view text) {
  const char* blanks = " \t\r\n";
  auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(blanks);
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace zelvaro::backend

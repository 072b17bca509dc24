/*
 * Walks a string one character at a time, checking each sequence's length, continuation bytes and
 * range before accepting it. A failed check consumes a single byte, so decoding resumes at the
 * next one and always reaches the end.
 */
#include "engine/text/Utf8.h"

namespace zelvaro {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The length a lead byte announces, or 0 for a byte that cannot start a character.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

Utf8Char DecodeOne(std::string_view text, std::size_t offset) {
  auto lead = static_cast<unsigned char>(text[offset]);
  std::size_t length = SequenceLength(lead);
  // This bounds check must come before the loop below, which reads length - 1 further bytes.
  if (length == 0 || offset + length > text.size()) return {kReplacement, offset, 1};
  if (length == 1) return {lead, offset, 1};
  // The mask keeps the lead's payload bits: for C3 A9, 0xC3 & 0x1F is 3, then 3 << 6 | 0x29 gives
  // U+00E9.
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    auto next = static_cast<unsigned char>(text[offset + i]);
    if ((next & 0xC0) != 0x80) return {kReplacement, offset, 1};
    code = (code << 6) | (next & 0x3F);
  }
  // Overlong forms and surrogates are not characters.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (code < kSmallest[length] || surrogate || code > 0x10FFFF) return {kReplacement, offset, 1};
  return {code, offset, length};
}

}  // namespace

std::vector<Utf8Char> DecodeUtf8(std::string_view text) {
  std::vector<Utf8Char> chars;
  chars.reserve(text.size());
  for (std::size_t offset = 0; offset < text.size();) {
    Utf8Char next = DecodeOne(text, offset);
    chars.push_back(next);
    offset += next.length;
  }
  return chars;
}

}  // namespace zelvaro

/*
 * Writes text as a quoted JSON string in one pass. At each position the loop escapes a single
 * byte, copies a whole UTF-8 sequence, or replaces one bad byte, and it moves on by at least one
 * byte each time.
 */
#include "persistence/JsonText.h"

#include <cstddef>
#include <cstdint>

namespace zelvaro {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at the start of text, or 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const auto continuation = [&](std::size_t i) {
    // The size check comes first, so a sequence cut off by the end of the text counts as
    // malformed.
    return i < text.size() && (byte(i) & 0xC0) == 0x80;
  };
  // Needs at least one byte, which the caller's loop condition guarantees.
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!continuation(1) || !continuation(2)) return 0;
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;   // overlong
    if (lead == 0xED && byte(1) >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
    if (lead == 0xF0 && byte(1) < 0x90) return 0;   // overlong
    if (lead == 0xF4 && byte(1) >= 0x90) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}

void AppendControl(std::string& out, char c) {
  static const char digits[] = "0123456789abcdef";
  switch (c) {
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default:
      out += "\\u00";
      out += digits[(c >> 4) & 0xF];
      out += digits[c & 0xF];
  }
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
      ++i;
    } else if (static_cast<std::uint8_t>(c) < 0x20) {
      AppendControl(out, c);
      ++i;
    } else if (std::size_t length = Utf8SequenceLength(text.substr(i))) {
      out.append(text.data() + i, length);
      i += length;
    } else {
      // Only one byte is consumed, so the bytes E2 82 41 give two replacements and then "A".
      out += kReplacement;
      ++i;
    }
  }
  out += '"';
}

}  // namespace zelvaro

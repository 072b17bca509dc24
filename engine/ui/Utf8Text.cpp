/*
 * Cuts text by the top two bits of its bytes: a code point is one byte plus the continuation bytes
 * after it. Nothing is validated, but malformed text still advances by at least one byte a step.
 */
#include "engine/ui/Utf8Text.h"

namespace zelvaro::utf8 {

namespace {

// Continuation bytes look like 10xxxxxx: in the pair D8 B3, B3 & C0 is 80 and continues the
// letter, D8 & C0 is C0 and starts it.
bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Bytes of the code point starting at text[at].
std::size_t PointSize(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  while (end < text.size() && IsContinuation(text[end])) ++end;
  return end - at;
}

}  // namespace

std::size_t Length(std::string_view text) { return Split(text).size(); }

void PopBack(std::string& text) {
  if (text.empty()) return;
  std::size_t at = text.size() - 1;
  while (at > 0 && IsContinuation(text[at])) --at;
  text.erase(at);
}

std::vector<std::string_view> Split(std::string_view text) {
  std::vector<std::string_view> points;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t size = PointSize(text, at);
    // A view into text, so the caller must keep the text alive.
    points.push_back(text.substr(at, size));
    at += size;
  }
  return points;
}

std::string_view Prefix(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t n = 0; n < count && at < text.size(); ++n) at += PointSize(text, at);
  return text.substr(0, at);
}

}  // namespace zelvaro::utf8

/*
 * Wraps nlohmann's parser and writer, turning parse exceptions into Errors. A flat scan checks the
 * depth before any value is built.
 */
#include "common/base/Json.h"

namespace zelvaro {
namespace {

// Brackets inside strings do not count, and a backslash shields the next character, so an escaped
// quote does not end the string. Unbalanced brackets are left for the parser to refuse.
bool NestsDeeperThan(std::string_view text, int limit) {
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

Result<Json> ParseJson(std::string_view text) {
  if (NestsDeeperThan(text, kMaxJsonDepth)) {
    return MakeError("json: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  }
  try {
    return Json::parse(text);
  } catch (const Json::exception& error) {
    return MakeError(std::string("json: ") + error.what());
  }
}

std::string DumpJson(const Json& json) {
  // The -1 selects single-line output, and false leaves valid non-ASCII text unescaped.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace zelvaro

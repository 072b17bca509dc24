/*
 * Builds the HTTP answers the routes give and turns request bodies into JSON or form fields. Both
 * JSON readers run the nesting check before their parser, then test that the text parsed and that
 * its root is an object. A failed step returns a finished 400 answer in place of the value, which
 * a route can pass on unchanged.
 */
#include "backend/http/Answers.h"

#include "common/base/Log.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace zelvaro::backend {
namespace {

constexpr int kMaxJsonDepth = 32;

// How often `c` occurs in `text`, counted up to one more than `most`.
std::size_t CountUpTo(std::string_view text, char c, std::size_t most) {
  std::size_t count = 0;
  const char* at = text.data();
  const char* const end = at + text.size();
  // memchr jumps from one hit to the next. Stopping at most + 1 hits is enough to know the limit
  // is passed, and at < end keeps an empty text from reaching memchr.
  while (count <= most && at < end) {
    at = static_cast<const char*>(std::memchr(at, c, static_cast<std::size_t>(end - at)));
    if (!at) break;
    ++count;
    ++at;
  }
  return count;
}

// Deep nesting is refused before parsing, so that no document can exhaust the stack.
bool NestsTooDeep(const std::string& text) {
  // A document nests no deeper than it has opening brackets (those in strings counted too):
  // one with few of them, as nearly all are, needs no walk character by character.
  const std::size_t most = kMaxJsonDepth;
  const std::size_t braces = CountUpTo(text, '{', most);
  // The min keeps the unsigned subtraction from wrapping when braces is 33. With 20 braces, 12
  // brackets may follow: a 13th makes 33 and leads to the full walk.
  if (braces + CountUpTo(text, '[', most - std::min(braces, most)) <= most) return false;
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      // Skips the escaped character, so that \" does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '{' || c == '[') {
      // Depth 32 passes and the 33rd open level is refused. Bracket kinds are not matched here:
      // "[}" counts as closed and is left to the parser to reject.
      if (++depth > kMaxJsonDepth) return true;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return false;
}

}  // namespace

HttpResponse JsonAnswer(const Json& body, int status) {
  HttpResponse response;
  response.status = status;
  response.body = DumpJson(body);
  return response;
}

HttpResponse TextAnswer(std::string body, int status) {
  HttpResponse response;
  response.status = status;
  response.content_type = "text/plain; charset=utf-8";
  response.body = std::move(body);
  return response;
}

HttpResponse ErrorAnswer(int status, const std::string& code, const std::string& message) {
  return JsonAnswer({{"status", "error"}, {"error_code", code}, {"message", message}}, status);
}

HttpResponse StorageFailure(std::string_view tag, const Error& error) {
  // The database's own message goes to the log only; the client gets a fixed text.
  LogError(std::string(tag) + " storage failure: " + error.message);
  return ErrorAnswer(503, "storage_unavailable", "the service is temporarily unavailable");
}

OrRefusal<Json> ReadJsonObject(const HttpRequest& request) {
  if (NestsTooDeep(request.body)) return ErrorAnswer(400, "bad_json", "the body nests too deeply");
  // The false turns exceptions off: malformed text comes back as a discarded value, tested next.
  auto json = Json::parse(request.body, nullptr, false);
  if (json.is_discarded()) return ErrorAnswer(400, "bad_json", "the body is not JSON");
  if (!json.is_object()) return ErrorAnswer(400, "bad_json", "the body is not a JSON object");
  return json;
}

OrRefusal<JsonDocument> ReadJsonDocument(const HttpRequest& request) {
  if (NestsTooDeep(request.body)) return ErrorAnswer(400, "bad_json", "the body nests too deeply");
  auto document = JsonDocument::Parse(request.body);
  if (!document) return ErrorAnswer(400, "bad_json", "the body is not JSON");
  if (!document.value().root().is_object()) {
    return ErrorAnswer(400, "bad_json", "the body is not a JSON object");
  }
  return std::move(document).value();
}

OrRefusal<FormFieldsByName> ReadForm(std::string_view text) {
  auto fields = FormDecodeByName(text);
  if (!fields) return ErrorAnswer(400, "bad_form", "the form has a broken escape");
  return std::move(fields).value();
}

}  // namespace zelvaro::backend

/*
 * Converts between plain text and percent-encoded form bodies or query strings. Encoding escapes
 * each key and value and joins them with "=" and "&". Decoding runs through DecodePairs, which
 * splits first and unescapes afterwards; the two FormDecode functions differ only in the container
 * their callback fills.
 */
#include "common/base/UrlEncoding.h"

namespace zelvaro {
namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string UrlEscape(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(text.size());
  // The unsigned type matters for bytes above 0x7F: as a negative char, c >> 4 would index before
  // kDigits. Byte 0xE9 becomes "%E9".
  for (unsigned char c : text) {
    if (IsUnreserved(c)) {
      escaped.push_back(static_cast<char>(c));
    } else {
      escaped.push_back('%');
      escaped.push_back(kDigits[c >> 4]);
      escaped.push_back(kDigits[c & 0x0f]);
    }
  }
  return escaped;
}

Result<std::string> UrlUnescape(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      plain.push_back(' ');
    } else if (text[i] != '%') {
      plain.push_back(text[i]);
    } else {
      // Both digits must lie inside the text. In "a%4" the "%" is at 1 and 1 + 2 is not below the
      // size 3, so the sequence is refused.
      const bool complete = i + 2 < text.size();
      const int high = complete ? HexValue(text[i + 1]) : -1;
      const int low = complete ? HexValue(text[i + 2]) : -1;
      if (high < 0 || low < 0) return MakeError("url escape: bad '%' sequence");
      plain.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    }
  }
  return plain;
}

std::string FormEncode(const FormFields& fields) {
  std::string body;
  for (const auto& [key, value] : fields) {
    // Every pair writes at least "=", so the body is empty only before the first one.
    if (!body.empty()) body.push_back('&');
    body += UrlEscape(key);
    body.push_back('=');
    body += UrlEscape(value);
  }
  return body;
}

namespace {

// Unescapes each pair in the order sent and hands it to `add`; empty pairs ("a=1&&b=2") are
// skipped, a pair without "=" has an empty value. Fails at the first broken escape.
template <typename Add>
Result<void> DecodePairs(std::string_view text, Add add) {
  while (!text.empty()) {
    const std::size_t end = text.find('&');
    const std::string_view pair = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    // Splitting before unescaping keeps an escaped "%26" or "%3D" as data. Only the first "="
    // separates, so "a=b=c" gives key "a" and value "b=c"; without one, substr(0, npos) takes the
    // whole pair as the key.
    Result<std::string> key = UrlUnescape(pair.substr(0, equals));
    Result<std::string> value = UrlUnescape(
        equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
    if (!key) return key.error();
    if (!value) return value.error();
    add(std::move(key).value(), std::move(value).value());
  }
  return {};
}

}  // namespace

Result<FormFields> FormDecode(std::string_view text) {
  FormFields fields;
  ZELVARO_TRY_VOID(DecodePairs(text, [&](std::string key, std::string value) {
    fields.emplace_back(std::move(key), std::move(value));
  }));
  return fields;
}

Result<FormFieldsByName> FormDecodeByName(std::string_view text) {
  FormFieldsByName fields;
  ZELVARO_TRY_VOID(DecodePairs(text, [&](std::string key, std::string value) {
    fields.try_emplace(std::move(key), std::move(value));
  }));
  return fields;
}

std::string QuerySelector(std::string_view query) {
  // Without "&", find returns npos and the whole query is the first part.
  // "check_username&username=x" gives "check_username", while "a=1&b" gives an empty string.
  std::string_view first = query.substr(0, query.find('&'));
  if (first.find('=') != std::string_view::npos) return {};
  return std::string(first);
}

}  // namespace zelvaro

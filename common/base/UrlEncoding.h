#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/base/Result.h"

namespace zelvaro {

// Key/value pairs of a form body or a query, in the order they are sent.
using FormFields = std::vector<std::pair<std::string, std::string>>;
// The same fields by key, for a reader that looks them up.
using FormFieldsByName = std::map<std::string, std::string>;

// Percent-encodes every byte except the unreserved characters A-Z a-z 0-9 - . _ ~ (uppercase
// hexadecimal digits, a space becomes "%20"). Safe for a path segment, a query value or a form.
std::string UrlEscape(std::string_view text);
// Reverses UrlEscape; "+" reads as a space, as forms send it. Fails on a "%" that is not followed
// by two hexadecimal digits.
Result<std::string> UrlUnescape(std::string_view text);

// "key=value&key=value" with keys and values escaped by UrlEscape: the body of an
// application/x-www-form-urlencoded POST, or a query string.
std::string FormEncode(const FormFields& fields);
// Reads a form body or query string back into pairs. A pair without "=" has an empty value;
// empty pairs ("a=1&&b=2") are skipped.
Result<FormFields> FormDecode(std::string_view text);
// FormDecode by key: a key sent twice keeps its first value.
Result<FormFieldsByName> FormDecodeByName(std::string_view text);

// The first part of a query when it has no "=", as sent (not unescaped): the selector of
// "user_auth.php?check_username&username=...". Empty otherwise.
std::string QuerySelector(std::string_view query);

}  // namespace zelvaro

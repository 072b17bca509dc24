/*
 * Turns decoded name and value pairs into a map, and reads a leading query part without a value as
 * a selector.
 */
#include "backend/http/UrlEncoding.h"

#include "common/base/UrlEncoding.h"

namespace zelvaro::backend {

std::optional<std::map<std::string, std::string>> ParseForm(std::string_view text) {
  auto pairs = FormDecode(text);
  if (!pairs) return std::nullopt;
  std::map<std::string, std::string> fields;
  for (auto& [name, value] : pairs.value()) fields.emplace(std::move(name), std::move(value));
  return fields;
}

std::string QuerySelector(std::string_view query) {
  // Without an "&", find gives npos and substr takes the whole query.
  std::string_view first = query.substr(0, query.find('&'));
  if (first.find('=') != std::string_view::npos) return {};
  return std::string(first);
}

}  // namespace zelvaro::backend

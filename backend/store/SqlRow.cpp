/*
 * Reads one column of a result row as the type the caller asks for, converting from whichever type
 * the value holds. An index past the end acts like NULL, giving 0 or empty text, so only IsNull
 * tells a missing value from a real zero.
 */
#include "backend/store/Connection.h"

#include <charconv>
#include <cstdlib>

namespace zelvaro::backend {

bool SqlRow::IsNull(std::size_t index) const {
  return index >= columns.size() || std::holds_alternative<std::nullptr_t>(columns[index]);
}

std::int64_t SqlRow::Int(std::size_t index) const {
  if (index >= columns.size()) return 0;
  const SqlValue& value = columns[index];
  if (auto* number = std::get_if<std::int64_t>(&value)) return *number;
  // Drops the fraction: 2.9 gives 2 and -2.9 gives -2.
  if (auto* real = std::get_if<double>(&value)) return static_cast<std::int64_t>(*real);
  if (auto* text = std::get_if<std::string>(&value)) {
    std::int64_t parsed = 0;
    // Takes the leading number: "12ab" gives 12, while "ab" or a number too big for 64 bits leaves
    // 0.
    std::from_chars(text->data(), text->data() + text->size(), parsed);
    return parsed;
  }
  return 0;
}

double SqlRow::Real(std::size_t index) const {
  if (index >= columns.size()) return 0;
  const SqlValue& value = columns[index];
  if (auto* number = std::get_if<std::int64_t>(&value)) return static_cast<double>(*number);
  if (auto* real = std::get_if<double>(&value)) return *real;
  if (auto* text = std::get_if<std::string>(&value)) return std::strtod(text->c_str(), nullptr);
  return 0;
}

std::string SqlRow::Text(std::size_t index) const {
  if (index >= columns.size()) return {};
  const SqlValue& value = columns[index];
  if (auto* text = std::get_if<std::string>(&value)) return *text;
  if (auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  // Writes six decimals: 0.5 becomes "0.500000".
  if (auto* real = std::get_if<double>(&value)) return std::to_string(*real);
  return {};
}

}  // namespace zelvaro::backend

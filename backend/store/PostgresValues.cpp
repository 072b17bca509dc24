/*
 * Translates between the store's values and libpq's text format: placeholders and parameters on
 * the way in, result cells on the way out, where each non-null cell, numbers included, becomes a
 * string.
 */
#include "backend/store/PostgresValues.h"

#include <charconv>

namespace zelvaro::backend {
namespace {

std::string ToText(const SqlValue& value) {
  if (auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  if (auto* real = std::get_if<double>(&value)) {
    char buffer[64];
    // Gives the shortest text that reads back as the same double, so 0.1 is sent as "0.1".
    auto end = std::to_chars(buffer, buffer + sizeof buffer, *real).ptr;
    return std::string(buffer, end);
  }
  if (auto* text = std::get_if<std::string>(&value)) return *text;
  return {};
}

}  // namespace

// Turns "a = ? AND b > ?" into "a = $1 AND b > $2". Quotes are not looked at, so a question mark
// may stand in a statement only as a placeholder.
std::string NumberPlaceholders(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int next = 1;
  for (char c : sql) {
    if (c == '?') {
      out += '$';
      out += std::to_string(next++);
    } else {
      out += c;
    }
  }
  return out;
}

ParamTexts::ParamTexts(const std::vector<SqlValue>& params) {
  texts_.reserve(params.size());
  for (const SqlValue& param : params) texts_.push_back(ToText(param));
  // Pointers are taken once all the texts are in place, since growing the vector could move them.
  for (std::size_t i = 0; i < params.size(); ++i) {
    values_.push_back(std::holds_alternative<std::nullptr_t>(params[i]) ? nullptr
                                                                         : texts_[i].c_str());
  }
}

SqlRows RowsOf(const PGresult* result) {
  SqlRows rows;
  const int count = PQntuples(result);
  const int fields = PQnfields(result);
  rows.reserve(count);
  for (int r = 0; r < count; ++r) {
    SqlRow row;
    row.columns.reserve(fields);
    for (int f = 0; f < fields; ++f) {
      if (PQgetisnull(result, r, f)) {
        row.columns.emplace_back(nullptr);
      } else {
        row.columns.emplace_back(std::string(PQgetvalue(result, r, f), PQgetlength(result, r, f)));
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace zelvaro::backend

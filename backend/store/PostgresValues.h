#pragma once

#include "backend/store/Connection.h"

#include <libpq-fe.h>

#include <string>
#include <string_view>
#include <vector>

namespace zelvaro::backend {

// Statements are written with "?" placeholders; PostgreSQL numbers them.
std::string NumberPlaceholders(std::string_view sql);

// Bound parameters as libpq takes them: text, a null pointer for NULL.
class ParamTexts {
 public:
  explicit ParamTexts(const std::vector<SqlValue>& params);
  int count() const { return static_cast<int>(values_.size()); }
  const char* const* values() const { return values_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<const char*> values_;
};

// The rows of a successful result (none for a command).
SqlRows RowsOf(const PGresult* result);

}  // namespace zelvaro::backend

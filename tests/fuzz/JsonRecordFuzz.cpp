// Remote answers reach the JSON record mapper and the form decoder unchecked: neither may crash,
// throw or hang on any bytes, and whatever the mapper accepts must write back and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/base/JsonRecord.h"
#include "common/base/UrlEncoding.h"

namespace {

struct Item {
  std::string name;
  std::uint8_t count = 0;
  ZELVARO_JSON_FIELDS(name, count)
};

struct Answer {
  std::string status;
  int error_code = 0;
  double ratio = 0;
  float speed = 0;
  bool flag = false;
  std::vector<Item> items;
  std::vector<std::int64_t> numbers;
  zelvaro::Json extra;
  ZELVARO_JSON_FIELDS(status, error_code, ratio, speed, flag, items, numbers, extra)
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  zelvaro::Result<Answer> answer = zelvaro::FromJsonText<Answer>(text);
  if (answer.ok() && !zelvaro::FromJsonText<Answer>(zelvaro::ToJsonText(answer.value())).ok()) {
    std::abort();
  }
  zelvaro::Result<zelvaro::FormFields> form = zelvaro::FormDecode(text);
  if (form.ok() && zelvaro::FormDecode(zelvaro::FormEncode(form.value())).value() != form.value()) {
    std::abort();
  }
  return 0;
}

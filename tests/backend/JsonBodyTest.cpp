#include "backend/http/Answers.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvaro::backend {
namespace {

// `depth` objects inside one another, the innermost holding `inner`.
std::string Nested(int depth, const std::string& inner = "1") {
  std::string text;
  for (int i = 0; i < depth; ++i) text += R"({"a":)";
  text += inner;
  text += std::string(static_cast<std::size_t>(depth), '}');
  return text;
}

// Bodies nesting up to 32 levels are read; deeper ones are refused as such before parsing,
// whether they have few brackets or many, and brackets inside strings do not count.
TEST(JsonBody, a_body_nesting_deeper_than_32_levels_is_refused_and_brackets_in_strings_do_not_count) {
  const std::string brackets_in_string = "\"" + std::string(40, '[') + std::string(40, '{') + "\"";
  struct Case {
    std::string body;
    bool too_deep;
  } cases[] = {
      {Nested(32), false},
      {Nested(33), true},
      {Nested(31, "[1]"), false},
      {Nested(32, "[1]"), true},
      {Nested(32, "[]"), true},
      {Nested(2, brackets_in_string), false},
      {Nested(30, brackets_in_string), false},
      {Nested(33, brackets_in_string), true},
      {R"({"s":"\"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[","a":[[1]]})", false},
  };
  for (const Case& c : cases) {
    HttpRequest request;
    request.body = c.body;
    auto read = ReadJsonDocument(request);
    if (c.too_deep) {
      ASSERT_FALSE(read.ok()) << c.body;
      EXPECT_NE(read.error().body.find("the body nests too deeply"), std::string::npos)
          << c.body;
    } else {
      EXPECT_TRUE(read.ok()) << c.body << ": " << read.error().body;
    }
  }
}

}  // namespace
}  // namespace zelvaro::backend

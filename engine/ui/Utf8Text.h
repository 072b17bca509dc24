#pragma once

// UTF-8 by code point, for editing typed text: Persian letters are two bytes, the password dot
// three, so counting and erasing by byte would split a letter.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelvaro::utf8 {

// Code points in text (a stray continuation byte counts as one).
std::size_t Length(std::string_view text);
// Removes the last code point (nothing when empty).
void PopBack(std::string& text);
// The code points of text, each as its bytes.
std::vector<std::string_view> Split(std::string_view text);
// The first count code points of text.
std::string_view Prefix(std::string_view text, std::size_t count);

}  // namespace zelvaro::utf8

/*
 * Cuts text into paragraphs at line feeds and fills lines greedily, word by word. BreakParagraph
 * feeds the pieces between spaces to a Breaker, which holds one open line and closes it when the
 * next word no longer fits. Done closes the last line and moves the result out, so it ends the
 * Breaker's use.
 */
#include "engine/text/LineBreaker.h"

#include "engine/text/Utf8.h"

namespace zelvaro {

namespace {

// Byte length of the longest prefix (at least one character) of word within max_width.
std::size_t FittingPrefix(std::string_view word, int max_width, const MeasureWidth& measure) {
  std::vector<Utf8Char> chars = DecodeUtf8(word);
  std::size_t fitting = 1;  // characters; one always goes, or the line would never advance
  std::size_t low = 2;
  std::size_t high = chars.size();
  // Halving relies on a longer prefix being no narrower. With 5 characters of 10 pixels each and a
  // width of 25, middle 3 is too wide, middle 2 fits, and the bytes of 2 characters are returned.
  while (low <= high) {
    std::size_t middle = (low + high) / 2;
    std::size_t bytes = chars[middle - 1].offset + chars[middle - 1].length;
    if (measure(word.substr(0, bytes)) <= max_width) {
      fitting = middle;
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return chars[fitting - 1].offset + chars[fitting - 1].length;
}

class Breaker {
 public:
  Breaker(int max_width, const MeasureWidth& measure) : max_width_(max_width), measure_(measure) {}

  void Add(std::string_view word) {
    // The flag, not an empty line_, tells whether a line is open: a leading space gives an empty
    // first word, and the next word must still get that space before it.
    if (has_line_) {
      std::string candidate = line_ + " " + std::string(word);
      if (measure_(candidate) <= max_width_) {
        line_ = std::move(candidate);
        return;
      }
      Finish();
    }
    while (word.size() > 0 && measure_(word) > max_width_) {
      std::size_t prefix = FittingPrefix(word, max_width_, measure_);
      // A lone character wider than the limit stays whole; cutting it off would leave an empty
      // word and with it an extra empty line.
      if (prefix == word.size()) break;
      result_.lines.emplace_back(word.substr(0, prefix));
      result_.splitWord = true;
      word.remove_prefix(prefix);
    }
    line_ = std::string(word);
    has_line_ = true;
  }

  BrokenLines Done() {
    Finish();
    if (result_.lines.empty()) result_.lines.emplace_back();
    return std::move(result_);
  }

 private:
  void Finish() {
    if (has_line_) result_.lines.push_back(std::move(line_));
    line_.clear();
    has_line_ = false;
  }

  int max_width_;
  const MeasureWidth& measure_;
  BrokenLines result_;
  std::string line_;
  bool has_line_ = false;
};

}  // namespace

std::vector<std::string_view> SplitParagraphs(std::string_view text) {
  std::vector<std::string_view> paragraphs;
  while (true) {
    std::size_t end = text.find('\n');
    std::string_view paragraph = text.substr(0, end);
    // A '\r' at the very end of the text, with no '\n' after it, stays.
    if (end != std::string_view::npos && paragraph.ends_with('\r')) paragraph.remove_suffix(1);
    paragraphs.push_back(paragraph);
    if (end == std::string_view::npos) return paragraphs;
    text.remove_prefix(end + 1);
  }
}

BrokenLines BreakParagraph(std::string_view paragraph, int max_width, const MeasureWidth& measure) {
  if (max_width <= 0) return {{std::string(paragraph)}, false};
  Breaker breaker(max_width, measure);
  while (true) {
    // Two spaces in a row give an empty word, which still adds its own space to the line.
    std::size_t space = paragraph.find(' ');
    breaker.Add(paragraph.substr(0, space));
    if (space == std::string_view::npos) return breaker.Done();
    paragraph.remove_prefix(space + 1);
  }
}

}  // namespace zelvaro

#pragma once

// Which writing system a run is shaped as: Arabic-script runs (Persian letters, Persian and
// Arabic-Indic digits) use the Arabic face and HarfBuzz's "Arab" script, everything else (Latin
// words, ASCII digits, punctuation) the Latin face and "Latn".

#include <string_view>

namespace zelvaro {

enum class TextScript { Arabic, Latin };

bool IsArabicScript(char32_t code);
// Arabic when any character of the run is Arabic-script.
TextScript ScriptOf(std::string_view utf8);
// The ISO 15924 tag HarfBuzz takes: "Arab" or "Latn".
const char* ScriptTag(TextScript script);

}  // namespace zelvaro

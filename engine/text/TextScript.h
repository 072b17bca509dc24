#pragma once

// Which writing system a piece of text is shaped as: the Arabic face with HarfBuzz's "Arab"
// script (Persian letters, Persian and Arabic-Indic digits), or the Latin face with "Latn"
// (Latin words, ASCII digits, punctuation). FaceRuns.h decides which piece is which.

namespace zelvaro {

enum class TextScript { Arabic, Latin };

bool IsArabicScript(char32_t code);
// The ISO 15924 tag HarfBuzz takes: "Arab" or "Latn".
const char* ScriptTag(TextScript script);

}  // namespace zelvaro

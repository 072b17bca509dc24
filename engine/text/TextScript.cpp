#include "engine/text/TextScript.h"

namespace zelvaro {

bool IsArabicScript(char32_t code) {
  return (code >= 0x0600 && code <= 0x06FF) ||  // Arabic, with the Persian letters and digits
         (code >= 0x0750 && code <= 0x077F) ||  // Arabic Supplement
         (code >= 0x08A0 && code <= 0x08FF) ||  // Arabic Extended-A
         (code >= 0xFB50 && code <= 0xFDFF) ||  // Presentation Forms-A
         (code >= 0xFE70 && code <= 0xFEFF);    // Presentation Forms-B
}

const char* ScriptTag(TextScript script) {
  return script == TextScript::Arabic ? "Arab" : "Latn";
}

}  // namespace zelvaro

/*
 * Moves text to and from the clipboard, turning SDL's failures into error results; both directions
 * first check that video is running.
 */
#include "engine/window/SystemClipboard.h"

#include <SDL.h>

namespace zelvaro {

bool SystemClipboardAvailable() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

Result<void> SetSystemClipboardText(std::string_view text) {
  if (!SystemClipboardAvailable()) return MakeError("no clipboard without a window");
  // SDL needs null-terminated text, which a string_view does not promise, hence the std::string.
  if (SDL_SetClipboardText(std::string(text).c_str()) != 0) {
    return MakeError(std::string("the clipboard refused the text: ") + SDL_GetError());
  }
  return {};
}

Result<std::string> SystemClipboardText() {
  if (!SystemClipboardAvailable()) return MakeError("no clipboard without a window");
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return MakeError(std::string("the clipboard did not answer: ") + SDL_GetError());
  std::string copy(text);
  // SDL allocated the text, so it goes back through SDL_free once copied.
  SDL_free(text);
  return copy;
}

}  // namespace zelvaro

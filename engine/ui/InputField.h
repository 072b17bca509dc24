#pragma once

// An editable one-line text. A press focuses it (and a press anywhere else ends the editing);
// while focused it takes the App's typed text (KeyInput text events: composed UTF-8, Persian
// included), Backspace erases one letter (a code point, not a byte), Enter ends the editing.
// characterLimit counts letters (0: none); IntegerNumber keeps digits (Latin, Persian and
// Arabic-Indic) and one leading minus; Password shows one '•' per letter. textComponent shows the
// text, placeholder shows while it is empty. While a field is focused the window layer turns on
// the platform's text input (TextInputRequest).

#include <string>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/ui/PointerHandler.h"

namespace zelvaro {

class Text;

enum class InputContentType { Standard, Password, IntegerNumber };

class InputField : public Behaviour, public PointerHandler {
 public:
  Text* textComponent = nullptr;
  Text* placeholder = nullptr;
  int characterLimit = 0;
  InputContentType contentType = InputContentType::Standard;
  bool interactable = true;
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Replaces the text (limited and filtered as typing is); notifies when it changes.
  void SetText(const std::string& text);
  bool isFocused() const { return focused_; }
  // What textComponent shows.
  std::string DisplayText() const;

  // Typed input, as the key listeners deliver it (only while focused).
  void Type(const std::string& utf8);
  void Backspace();

  // The event system's focus changes; losing focus raises onEndEdit.
  void SetFocused(bool focused);

  bool IsInteractable() const override { return interactable; }
  void OnPointerDown(const PointerEventData& event) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool Accepts(std::string_view letter, std::size_t position) const;
  void Changed();
  void Refresh();

  std::string text_;
  bool focused_ = false;
  int key_listener_ = 0;
  int text_listener_ = 0;
};

}  // namespace zelvaro

/*
 * Holds one line of UTF-8 text, edits it at its end and mirrors it into the text and placeholder
 * components. Typing goes through SetText, which filters and limits the whole string; Backspace
 * only removes, so it edits the text directly. Both end in Changed, which refreshes the display
 * before raising onValueChanged. SetFocused keeps the field, the event system and the platform
 * text input request in step.
 */
#include "engine/ui/InputField.h"

#include "engine/App.h"
#include "engine/input/KeyInput.h"
#include "engine/input/TextInputRequest.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8Text.h"

namespace zelvaro {

namespace {

constexpr std::string_view kMask = "\xE2\x80\xA2";  // U+2022 bullet

bool IsDigit(std::string_view letter) {
  if (letter.size() == 1) return letter[0] >= '0' && letter[0] <= '9';
  if (letter.size() != 2) return false;
  // Where char is signed, a byte such as 0xDB would be negative and match none of the ranges
  // without these casts.
  auto lead = static_cast<unsigned char>(letter[0]), next = static_cast<unsigned char>(letter[1]);
  bool persian = lead == 0xDB && next >= 0xB0 && next <= 0xB9;  // U+06F0 to U+06F9
  bool arabic = lead == 0xD9 && next >= 0xA0 && next <= 0xA9;   // U+0660 to U+0669
  return persian || arabic;
}

}  // namespace

void InputField::SetText(const std::string& text) {
  std::string kept;
  std::size_t count = 0;
  for (std::string_view letter : utf8::Split(text)) {
    if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) break;
    // Refused letters do not use up the limit: with a limit of 3, an integer field given "1a234"
    // keeps "123".
    if (!Accepts(letter, count)) continue;
    kept += letter;
    ++count;
  }
  // Unchanged text raises no event, so typing into a full field stays silent.
  if (kept == text_) return;
  text_ = std::move(kept);
  Changed();
}

std::string InputField::DisplayText() const {
  if (contentType != InputContentType::Password) return text_;
  std::string masked;
  for (std::size_t i = utf8::Length(text_); i > 0; --i) masked += kMask;
  return masked;
}

void InputField::Type(const std::string& utf8_text) {
  if (!focused_) return;
  // Filtering old and new text together makes the limit count the letters already there and
  // refuses a minus typed after a digit.
  SetText(text_ + utf8_text);
}

void InputField::Backspace() {
  if (!focused_ || text_.empty()) return;
  utf8::PopBack(text_);
  Changed();
}

void InputField::SetFocused(bool focused) {
  // focused_ is set before the event system is told, so a call back from it with the same value
  // ends here and cannot loop.
  if (focused == focused_) return;
  focused_ = focused;
  if (focused_) {
    app().Service<TextInputRequest>().Start(this);
    if (auto* system = app().FindService<EventSystem>(); system && system->focused() != this) {
      system->Focus(this);
    }
    return;
  }
  app().Service<TextInputRequest>().Stop(this);
  if (auto* system = app().FindService<EventSystem>(); system && system->focused() == this) {
    system->Focus(nullptr);
  }
  CallSafely(*this, "onEndEdit", [this] { onEndEdit.Invoke(text_); });
}

void InputField::OnPointerDown(const PointerEventData& event) {
  (void)event;
  if (interactable) SetFocused(true);
}

void InputField::OnEnable() {
  KeyInput& keys = app().Service<KeyInput>();
  key_listener_ = keys.AddKeyListener([this](const KeyEvent& key) {
    if (!focused_ || !key.down) return;
    if (key.key == Key::Backspace) Backspace();
    if (key.key == Key::Enter) SetFocused(false);
  });
  text_listener_ = keys.AddTextListener([this](const std::string& typed) { Type(typed); });
  Refresh();
}

void InputField::OnDisable() {
  // The service may be gone by now, hence FindService and the null test.
  if (auto* keys = app().FindService<KeyInput>()) {
    keys->RemoveListener(key_listener_);
    keys->RemoveListener(text_listener_);
  }
  // Disabling a focused field ends its editing, so onEndEdit is raised here too.
  SetFocused(false);
}

bool InputField::Accepts(std::string_view letter, std::size_t position) const {
  if (letter == "\n" || letter == "\r") return false;
  if (contentType != InputContentType::IntegerNumber) return true;
  // position counts kept letters, so a minus after refused letters can still come first.
  return IsDigit(letter) || (letter == "-" && position == 0);
}

void InputField::Changed() {
  Refresh();
  CallSafely(*this, "onValueChanged", [this] { onValueChanged.Invoke(text_); });
}

void InputField::Refresh() {
  if (textComponent) textComponent->text = DisplayText();
  if (placeholder) placeholder->SetEnabled(text_.empty());
}

}  // namespace zelvaro

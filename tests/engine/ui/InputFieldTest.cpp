/*
 * Checks text entry from key events to the visible label, and the UTF-8 helpers on their own. A
 * press gives a field the focus, typed text and keys then go to that field, and the end of editing
 * is recorded in ended_. Nothing typed before the press arrives, so each test presses first.
 * Persian text is used because its letters take two bytes, which exposes code that counts bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/input/KeyInput.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PressByName.h"
#include "engine/ui/Text.h"
#include "engine/input/TextInputRequest.h"
#include "engine/ui/Utf8Text.h"

namespace zelvaro {
namespace {

class InputFieldTest : public UiFixture, public ::testing::Test {
 protected:
  // A field still focused ends its editing when the App goes; ended_ must outlive that.
  ~InputFieldTest() override { app_.Service<EventSystem>().Focus(nullptr); }
  // Wires up both labels, the one for the text and the one for the hint, and records each finished
  // edit.
  InputField* MakeField(const std::string& name, Vector2 position) {
    GameObject* object = Panel(name, nullptr, {0.5f, 0.5f}, position, {600, 100});
    auto* field = object->AddComponent<InputField>();
    GameObject* shown = Widget(name + "_text", object, {0.5f, 0.5f}, {0, 0}, {580, 90});
    field->textComponent = shown->AddComponent<Text>();
    GameObject* hint = Widget(name + "_hint", object, {0.5f, 0.5f}, {0, 0}, {580, 90});
    field->placeholder = hint->AddComponent<Text>();
    field->placeholder->text = "نام کاربری";
    field->onEndEdit.Subscribe([this](const std::string& text) { ended_.push_back(text); });
    return field;
  }
  void Type(const std::string& utf8) { app_.Service<KeyInput>().PushText(utf8); }
  // Sends the key down and then up. The parameter type is qualified because the method has the
  // same name and hides it.
  void Key(zelvaro::Key key) {
    app_.Service<KeyInput>().PushKey({key, true, false});
    app_.Service<KeyInput>().PushKey({key, false, false});
  }
  std::vector<std::string> ended_;
};

TEST_F(InputFieldTest, typing_persian_and_erasing_a_two_byte_letter) {
  InputField* field = MakeField("name", {0, 200});
  Type("سلام");  // ignored: not focused
  EXPECT_EQ(field->text(), "");
  ASSERT_TRUE(ui::Press(app_, "name").ok());
  EXPECT_TRUE(field->isFocused());
  EXPECT_TRUE(app_.Service<TextInputRequest>().wanted());
  Type("سلا");
  Type("م 12");
  EXPECT_EQ(field->text(), "سلام 12");
  // Three presses remove the 2, the 1 and the space.
  Key(Key::Backspace);
  Key(Key::Backspace);
  Key(Key::Backspace);
  EXPECT_EQ(field->text(), "سلام");
  Key(Key::Backspace);  // "م" is two bytes; one letter goes, none is split
  EXPECT_EQ(field->text(), "سلا");
  EXPECT_EQ(field->textComponent->text, "سلا");
  EXPECT_FALSE(field->placeholder->enabled());
  Key(Key::Enter);
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(app_.Service<TextInputRequest>().wanted());
  EXPECT_EQ(ended_, (std::vector<std::string>{"سلا"}));
}

TEST_F(InputFieldTest, a_password_shows_one_dot_per_letter_and_the_limit_counts_letters) {
  InputField* field = MakeField("password", {0, 0});
  field->contentType = InputContentType::Password;
  field->characterLimit = 5;
  ASSERT_TRUE(ui::Press(app_, "password").ok());
  Type("رمز");
  Type("ab");
  Type("cd");  // past the limit of five letters
  // Three Persian letters and two Latin ones are five letters but eight bytes, so a limit in bytes
  // would have cut the text earlier.
  EXPECT_EQ(field->text(), "رمزab");
  EXPECT_EQ(field->textComponent->text, "•••••");
  EXPECT_EQ(utf8::Length(field->textComponent->text), 5u);
}

TEST_F(InputFieldTest, integer_fields_keep_digits_of_either_script_and_a_leading_minus) {
  InputField* field = MakeField("count", {0, 0});
  field->contentType = InputContentType::IntegerNumber;
  ASSERT_TRUE(ui::Press(app_, "count").ok());
  Type("-1a۲-3٤");
  // The letter and the second minus are dropped. The Persian and Arabic digits are kept as typed
  // and not turned into Latin ones.
  EXPECT_EQ(field->text(), "-1۲3٤");
}

TEST_F(InputFieldTest, pressing_another_field_moves_the_focus_and_ends_the_first) {
  InputField* first = MakeField("first", {0, 200});
  InputField* second = MakeField("second", {0, -200});
  ASSERT_TRUE(ui::Press(app_, "first").ok());
  Type("علی");
  ASSERT_TRUE(ui::Press(app_, "second").ok());
  Type("x");
  EXPECT_FALSE(first->isFocused());
  EXPECT_TRUE(second->isFocused());
  EXPECT_EQ(first->text(), "علی");
  EXPECT_EQ(second->text(), "x");
  // Far from both fields, so no widget takes the focus over; it ends all the same and x is
  // reported.
  Pointer(0, PointerPhase::Down, {10, 10});  // on nothing: editing ends
  Pointer(0, PointerPhase::Up, {10, 10});
  EXPECT_FALSE(app_.Service<TextInputRequest>().wanted());
  EXPECT_EQ(ended_, (std::vector<std::string>{"علی", "x"}));
}

TEST(Utf8Text, counts_and_cuts_by_code_point) {
  // One, two, three and two bytes: eight bytes for four code points, so each helper meets every
  // length used here.
  std::string text = "a۱•س";
  EXPECT_EQ(utf8::Length(text), 4u);
  EXPECT_EQ(utf8::Prefix(text, 2), "a۱");
  utf8::PopBack(text);
  EXPECT_EQ(text, "a۱•");
  utf8::PopBack(text);
  EXPECT_EQ(text, "a۱");
  std::string empty;
  // An empty string has to stay empty, since Backspace can be pressed in an empty field.
  utf8::PopBack(empty);
  EXPECT_EQ(empty, "");
}

}  // namespace
}  // namespace zelvaro

/*
 * Checks typed account data and converts digits and blanks, without state or I/O. CheckUsername
 * decodes the name into code points, sorts each into a Letter kind and judges the mix before the
 * length. The check functions return an enum value, and the matching text function turns it into
 * the notice. The invite check reuses TrimBlanks, so stray blanks around a code don't matter.
 */
#include "account/AccountRules.h"

#include <algorithm>
#include <array>

namespace zelvaro {
namespace {

enum class Letter { Latin, Persian, Neutral, Blank, Other };

// Control characters count as Blank, so a line break in a name is reported as a space. Digits of
// all three sets are Neutral and fit either script.
Letter KindOf(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return Letter::Latin;
  if ((c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.') return Letter::Neutral;
  if ((c >= 0x06F0 && c <= 0x06F9) || (c >= 0x0660 && c <= 0x0669)) return Letter::Neutral;
  if (c == ' ' || c == '\t' || c == 0xA0 || c == 0x200C || c == 0x3000) {
    return c == 0x200C ? Letter::Persian : Letter::Blank;  // the zero-width non-joiner is Persian spelling
  }
  // The main range holds the Arabic letters; the single values add the Persian ones outside it,
  // and U+064B to U+0652 are vowel marks. A mark is a code point of its own, so it counts towards
  // a name's length.
  if ((c >= 0x0621 && c <= 0x064A) || c == 0x067E || c == 0x0686 || c == 0x0698 || c == 0x06A9 ||
      c == 0x06AF || c == 0x06CC || c == 0x06C0 || (c >= 0x064B && c <= 0x0652)) {
    return Letter::Persian;
  }
  if (c < 0x20 || c == 0x7F || (c >= 0x2000 && c <= 0x200B)) return Letter::Blank;
  return Letter::Other;
}

// The code points of valid UTF-8; false for anything else.
bool Decode(std::string_view text, std::u32string& out) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits give the sequence length; 0 marks a byte that can't start one.
    // Bytes DB B1 show the steps: length 2, DB & 1F = 1B, shifted by 6 and joined with 31 gives
    // U+06F1.
    const std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xe ? 3
                               : (byte >> 3) == 0x1e ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    char32_t c = length == 1 ? byte : byte & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 0x2) return false;
      c = (c << 6) | (next & 0x3F);
    }
    out.push_back(c);
    i += length;
  }
  return true;
}

}  // namespace

// The first blank or foreign letter ends the check, and mixed scripts are reported before a wrong
// length: one Latin and one Persian letter give MixedScripts, not TooShort. Length counts code
// points, so a Persian name of three letters passes although it takes six bytes. Digits alone, as
// in "123", pass too.
UsernameProblem CheckUsername(std::string_view name) {
  if (name.empty()) return UsernameProblem::Empty;
  std::u32string letters;
  if (!Decode(name, letters)) return UsernameProblem::BadLetters;
  bool latin = false, persian = false;
  for (char32_t c : letters) {
    switch (KindOf(c)) {
      case Letter::Latin: latin = true; break;
      case Letter::Persian: persian = true; break;
      case Letter::Blank: return UsernameProblem::Spaces;
      case Letter::Other: return UsernameProblem::BadLetters;
      case Letter::Neutral: break;
    }
  }
  if (latin && persian) return UsernameProblem::MixedScripts;
  if (letters.size() < static_cast<std::size_t>(kMinUsernameLetters)) return UsernameProblem::TooShort;
  if (letters.size() > static_cast<std::size_t>(kMaxUsernameLetters)) return UsernameProblem::TooLong;
  return UsernameProblem::None;
}

// The limits 3 and 32 are written into the texts, so they must change together with
// kMinUsernameLetters and kMaxUsernameLetters.
std::string_view UsernameProblemText(UsernameProblem problem) {
  switch (problem) {
    case UsernameProblem::None: return "";
    case UsernameProblem::Empty: return "نام کاربری را وارد کنید";
    case UsernameProblem::TooShort: return "نام کاربری باید دست کم ۳ حرف باشد";
    case UsernameProblem::TooLong: return "نام کاربری نباید بیشتر از ۳۲ حرف باشد";
    case UsernameProblem::Spaces: return "نام کاربری نباید فاصله داشته باشد";
    case UsernameProblem::MixedScripts: return "نام کاربری را فقط با حروف فارسی یا فقط انگلیسی بنویسید";
    case UsernameProblem::BadLetters: return "نام کاربری فقط حرف، عدد و _ - . می پذیرد";
  }
  return "";
}

CredentialProblem CheckCredentials(std::string_view phone, std::string_view password) {
  if (password.empty()) return CredentialProblem::EmptyPassword;
  if (password.size() > kMaxPasswordBytes) return CredentialProblem::LongPassword;
  // all_of is true for an empty range, which is how an empty phone number passes.
  const bool digits = std::all_of(phone.begin(), phone.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits || phone.size() > kMaxPhoneDigits) return CredentialProblem::BadPhone;
  return CredentialProblem::None;
}

std::string_view CredentialProblemText(CredentialProblem problem) {
  switch (problem) {
    case CredentialProblem::None: return "";
    case CredentialProblem::EmptyPassword: return "رمز عبور را وارد کنید";
    case CredentialProblem::LongPassword: return "رمز عبور نباید بیشتر از ۱۲۸ حرف باشد";
    case CredentialProblem::BadPhone: return "شماره تلفن فقط رقم و حداکثر ۲۰ رقم است";
  }
  return "";
}

// An unregistered account is sent to sign-up whatever its change count: (1, 5) gives
// RegisterFirst, while (0, 0) gives Free, (0, 1) Paid and (0, 2) NoMoreChanges.
RenamePanel RenamePanelFor(std::int32_t fake_username, std::int32_t change_user) {
  if (fake_username == 1) return RenamePanel::RegisterFirst;
  if (change_user <= 0) return RenamePanel::Free;
  if (change_user == 1) return RenamePanel::Paid;
  return RenamePanel::NoMoreChanges;
}

std::string PersianDigits(int value) {
  static constexpr std::array<std::string_view, 10> kDigits = {"۰", "۱", "۲", "۳", "۴", "۵", "۶", "۷", "۸", "۹"};
  std::string out;
  // Raising negatives to 0 also keeps a minus sign out of the string, which would index outside
  // the table.
  for (char c : std::to_string(std::max(value, 0))) out += kDigits[static_cast<std::size_t>(c - '0')];
  return out;
}

std::string AsciiDigits(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (i + 1 < text.size() && (lead == 0xDB || lead == 0xD9)) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      // U+06F0-06F9 is DB B0-B9; U+0660-0669 is D9 A0-A9.
      if ((lead == 0xDB && next >= 0xB0 && next <= 0xB9) || (lead == 0xD9 && next >= 0xA0 && next <= 0xA9)) {
        // The low four bits of the second byte are the digit: DB B3 becomes "3" and D9 A7 becomes
        // "7". Other letters with these lead bytes, and a lead byte at the very end, are copied
        // unchanged.
        out.push_back(static_cast<char>('0' + (next & 0x0F)));
        ++i;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string TrimBlanks(std::string_view text) {
  const char* blanks = " \t\r\n";
  const auto first = text.find_first_not_of(blanks);
  // Text of blanks alone must leave here, since substr throws when its start is npos.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(blanks);
  return std::string(text.substr(first, last - first + 1));
}

// The whole code must match: " Expired" counts, "expired_token" does not.
bool IsInviteExpiredError(std::string_view error_code) {
  if (error_code.empty()) return false;
  std::string code = TrimBlanks(error_code);
  std::transform(code.begin(), code.end(), code.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  static constexpr std::array<std::string_view, 11> kInviteErrors = {
      "invite_expired", "expired", "code_expired", "invite_used", "used", "already_used",
      "invite_invalid", "invalid", "invalid_code", "not_found", "code_not_found"};
  return std::find(kInviteErrors.begin(), kInviteErrors.end(), code) != kInviteErrors.end();
}

}  // namespace zelvaro

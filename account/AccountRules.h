#pragma once

// The account screens' rules as plain functions: what a typed user name, phone number and
// password must be before anything is sent (the back-end's own limits, told to the player at
// once instead of after a round trip), which rename panel a player gets, and which error codes of
// the friends service mean that an invite cannot be used.

#include <cstdint>
#include <string>
#include <string_view>

namespace zelvaro {

inline constexpr int kMinUsernameLetters = 3;
inline constexpr int kMaxUsernameLetters = 32;  // the back-end's limit, in code points
inline constexpr std::size_t kMaxPasswordBytes = 128;
inline constexpr std::size_t kMaxPhoneDigits = 20;
inline constexpr int kPaidRenameGems = 100;

enum class UsernameProblem { None, Empty, TooShort, TooLong, Spaces, MixedScripts, BadLetters };

// A name is 3 to 32 letters of one script (Latin or Persian), digits and "_" "-" "." allowed with
// either, no blanks anywhere, valid UTF-8.
UsernameProblem CheckUsername(std::string_view name);
// The Persian notice for the problem ("" for None).
std::string_view UsernameProblemText(UsernameProblem problem);

enum class CredentialProblem { None, EmptyPassword, LongPassword, BadPhone };
// The password is 1 to 128 bytes; the phone number is empty or up to 20 ASCII digits.
CredentialProblem CheckCredentials(std::string_view phone, std::string_view password);
std::string_view CredentialProblemText(CredentialProblem problem);

// The rename panel a player gets from the account's state.
enum class RenamePanel { RegisterFirst, Free, Paid, NoMoreChanges };
RenamePanel RenamePanelFor(std::int32_t fake_username, std::int32_t change_user);

// An invalid, expired or used invite: one of the eleven codes, after trimming blanks and lower-casing.
bool IsInviteExpiredError(std::string_view error_code);

// A count in Persian digits ("۱۲" for 12); negative values as 0.
std::string PersianDigits(int value);

// Persian and Arabic-Indic digits written as ASCII digits; everything else kept.
std::string AsciiDigits(std::string_view text);

// " \t\r\n" trimmed from both ends.
std::string TrimBlanks(std::string_view text);

}  // namespace zelvaro

/*
 * Checks the account rules with plain calls and no fixture, mostly at the edges where an answer
 * changes: name lengths, credential limits, the rename count and the accepted invite error codes.
 */
#include "account/AccountRules.h"

#include <gtest/gtest.h>

namespace zelvaro {
namespace {

// Length is counted in letters, not bytes: the two-letter Persian name takes four bytes in UTF-8
// and is still too short. A no-break space counts as a blank, and bytes that are not valid UTF-8
// give BadLetters.
TEST(AccountRules, user_names_are_three_to_thirty_two_letters_of_one_script_without_blanks) {
  const std::pair<const char*, UsernameProblem> cases[] = {
      {"", UsernameProblem::Empty},
      {"ab", UsernameProblem::TooShort},
      {"سا", UsernameProblem::TooShort},
      {"abc", UsernameProblem::None},
      {"سارا_گلزن", UsernameProblem::None},
      {"نیما۹۹", UsernameProblem::None},
      {"kian.77-x", UsernameProblem::None},
      {"abcdefghijklmnopqrstuvwxyz012345", UsernameProblem::None},    // 32
      {"abcdefghijklmnopqrstuvwxyz0123456", UsernameProblem::TooLong},  // 33
      {"sara goal", UsernameProblem::Spaces},
      {" sara", UsernameProblem::Spaces},
      {"سارا\u00a0گل", UsernameProblem::Spaces},
      {"saraسارا", UsernameProblem::MixedScripts},
      {"sara@goal", UsernameProblem::BadLetters},
      {"\xff\xfe", UsernameProblem::BadLetters},
  };
  for (const auto& [name, problem] : cases) {
    EXPECT_EQ(CheckUsername(name), problem) << name;
    // A message must exist for every problem in the table and be empty for None.
    EXPECT_EQ(UsernameProblemText(problem).empty(), problem == UsernameProblem::None) << name;
  }
}

TEST(AccountRules, credentials_follow_the_back_ends_limits) {
  EXPECT_EQ(CheckCredentials("09121234567", "x"), CredentialProblem::None);
  // An empty phone is accepted, while an empty password is not.
  EXPECT_EQ(CheckCredentials("", "x"), CredentialProblem::None);
  EXPECT_EQ(CheckCredentials("0912", ""), CredentialProblem::EmptyPassword);
  EXPECT_EQ(CheckCredentials("0912", std::string(129, 'p')), CredentialProblem::LongPassword);
  EXPECT_EQ(CheckCredentials("0912-123", "x"), CredentialProblem::BadPhone);
  EXPECT_EQ(CheckCredentials(std::string(21, '1'), "x"), CredentialProblem::BadPhone);
  // Persian, Arabic-Indic and ASCII digits can be mixed in one input.
  EXPECT_EQ(AsciiDigits("۰۹۱۲٣4"), "091234");
  EXPECT_EQ(PersianDigits(1280), "۱۲۸۰");
}

TEST(AccountRules, the_rename_panel_follows_the_guest_flag_and_the_changes_made) {
  EXPECT_EQ(RenamePanelFor(1, 0), RenamePanel::RegisterFirst);
  EXPECT_EQ(RenamePanelFor(0, 0), RenamePanel::Free);
  EXPECT_EQ(RenamePanelFor(0, 1), RenamePanel::Paid);
  // Two changes already reach the limit, and 7 shows that higher counts stay there.
  EXPECT_EQ(RenamePanelFor(0, 2), RenamePanel::NoMoreChanges);
  EXPECT_EQ(RenamePanelFor(0, 7), RenamePanel::NoMoreChanges);
}

TEST(AccountRules, invite_errors_are_the_eleven_codes_trimmed_and_in_any_case) {
  for (const char* code : {"invite_expired", "expired", "code_expired", "invite_used", "used", "already_used",
                           "invite_invalid", "invalid", "invalid_code", "not_found", "code_not_found",
                           "  Invite_Used\t", "NOT_FOUND"}) {
    EXPECT_TRUE(IsInviteExpiredError(code)) << code;
  }
  // Near misses such as "invite" and "used!" show that the whole code must match, not just a part
  // of it.
  for (const char* code : {"", "own_invite", "unauthorized", "network", "invite", "used!"}) {
    EXPECT_FALSE(IsInviteExpiredError(code)) << code;
  }
}

}  // namespace
}  // namespace zelvaro

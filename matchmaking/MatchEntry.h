#pragma once

#include <string>

namespace zelvaro {

// What one match entry hands from the matchmaking answer to the match connection and back to
// the menu, kept in memory only (App::Service<MatchEntry>()): the join token is a credential,
// so it never reaches a store or a log.
struct MatchEntry {
  std::string joinToken;
  // A notice the menu shows once on its next start (the match server went away), empty: none.
  std::string menuNotice;
};

}  // namespace zelvaro

/*
 * Carries out the admin operations directly on the database, without a running server. RunAdmin
 * finds the operation by its first word, opens one connection and calls the handler with an
 * AdminContext and the full argument list, so args[0] is the operation's own name. The handlers
 * that change something check their words and then write a flag through FlagStore, mostly by way
 * of SetFlag. The others read the stores and print. A handler reports failure through its Result,
 * which RunAdmin prints and turns into the exit status.
 */
#include "backend/CommandLine.h"
#include "backend/Clock.h"
#include "backend/catalogue/DefaultCatalogue.h"
#include "backend/profile/ProfileDocument.h"
#include "backend/routes/ServiceFlags.h"
#include "backend/routes/Validation.h"
#include "backend/store/AccountStore.h"
#include "backend/store/ConnectionPool.h"
#include "backend/store/FlagStore.h"
#include "backend/store/MatchStore.h"
#include "backend/store/ProfileStore.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace zelvaro::backend {
namespace {

using Arguments = std::vector<std::string>;

// Borrows the connection that RunAdmin has leased, so it must not outlive that lease. `now` is
// read once, which gives the flags written by one operation the same time.
struct AdminContext {
  Connection& db;
  std::int64_t now;
};

// Prints the new value only after the store has accepted it, so a printed line means a stored
// flag.
Result<void> SetFlag(AdminContext& admin, const char* name, const std::string& value) {
  auto set = FlagStore(admin.db).Set(name, value, admin.now);
  if (set) std::printf("%s = %s\n", name, value.c_str());
  return set;
}

// Switches are stored as the texts "1" and "0"; other words are refused before anything is
// written.
Result<void> OnOff(AdminContext& admin, const char* name, const std::string& word) {
  if (word != "on" && word != "off") return MakeError("say on or off");
  return SetFlag(admin, name, word == "on" ? "1" : "0");
}

Result<void> Number(AdminContext& admin, const char* name, const std::string& text) {
  // The parsed number serves only as a check; the text is stored as it was typed.
  if (!ParseInteger(text, 0, 1'000'000'000)) return MakeError("a whole number 0 or above is needed");
  return SetFlag(admin, name, text);
}

// "x.y", "x.y.z" or "x.y.z.w" with decimal parts.
bool VersionText(const std::string& text) {
  int parts = 0;
  std::stringstream stream(text);
  // getline yields no final empty part, so "1.2." counts two parts just like "1.2"; the check on
  // the last character tells them apart.
  for (std::string part; std::getline(stream, part, '.'); ++parts) {
    if (!ParseInteger(part, 0, 2'000'000'000)) return false;
  }
  // An empty text has 0 parts, so the test stops before back(), which must not be called on an
  // empty string.
  return parts >= 2 && parts <= 4 && text.back() != '.';
}

Result<void> Version(AdminContext& admin, const Arguments& args) {
  if (args.size() < 3 || args[1] != "set" || !VersionText(args[2])) {
    return MakeError("usage: version set <x.y.z> [--check on|off]");
  }
  // Stored before the switch below, so "--check on" does not take effect while the old version is
  // still in the database.
  if (auto set = SetFlag(admin, flags::kVersion, args[2]); !set) return set;
  if (args.size() == 5 && args[3] == "--check") return OnOff(admin, flags::kVersionCheck, args[4]);
  return {};
}

Result<void> SeasonEnd(AdminContext& admin, const Arguments& args) {
  // A date, "T", a time and an offset ("Z" or "+hh:mm"), e.g. 2027-01-31T20:00:00+03:30.
  if (args.size() != 3 || args[1] != "set" || args[2].size() < 20 || args[2][10] != 'T') {
    return MakeError("usage: season-end set <YYYY-MM-DDTHH:MM:SS+hh:mm>");
  }
  return SetFlag(admin, flags::kSeasonEnd, args[2]);
}

Result<void> Gift(AdminContext& admin, const Arguments& args) {
  if (args.size() < 2) return MakeError("usage: gift on|off [--value <number>]");
  if (args.size() == 4 && args[2] == "--value") {
    // The value goes in before the switch, so a gift being turned on does not appear with the
    // previous value.
    if (auto set = Number(admin, flags::kGiftValue, args[3]); !set) return set;
  }
  return OnOff(admin, flags::kGiftEnabled, args[1]);
}

Result<void> ImportCatalogue(AdminContext& admin, const Arguments& args) {
  if (args.size() != 3 || args[1] != "import") return MakeError("usage: catalogue import <file>");
  std::ifstream file(args[2]);
  if (!file) return MakeError("cannot read " + args[2]);
  std::stringstream text;
  text << file.rdbuf();
  // Validated in full before the write, so a refused file leaves the stored catalogue alone. What
  // is stored is the validated catalogue written out again, not the bytes of the file.
  auto catalogue = ValidateCatalogue(text.str());
  if (!catalogue) return catalogue.error();
  auto set = FlagStore(admin.db).Set(flags::kCatalogue,
                                     ToJsonText(catalogue.value()), admin.now);
  if (set) std::printf("catalogue imported: %zu cards\n", catalogue.value().players.size());
  return set;
}

Result<void> ShowUser(AdminContext& admin, const Arguments& args) {
  if (args.size() != 3 || args[1] != "show") return MakeError("usage: user show <name>");
  auto account = AccountStore(admin.db).FindByName(args[2]);
  // Two levels of failure: the Result tells whether the lookup worked, and the optional inside it
  // whether such a user exists. The profile below follows the same pattern, except that a missing
  // profile is a normal answer.
  if (!account) return account.error();
  if (!account.value()) return MakeError("no user " + args[2]);
  auto stored = ProfileStore(admin.db).Find(account.value()->id);
  if (!stored) return stored.error();
  std::printf("user %s (id %lld, renamed %d times)\n", account.value()->username.c_str(),
              static_cast<long long>(account.value()->id), account.value()->renames);
  if (!stored.value()) {
    std::printf("no profile uploaded yet\n");
    return {};
  }
  // Parsed only to print it indented. With exceptions off, a text that is not JSON prints as
  // "<discarded>" instead of throwing.
  auto document = Json::parse(stored.value()->document, nullptr, false);
  std::printf("season %lld profile:\n%s\n", static_cast<long long>(stored.value()->season),
              document.dump(2).c_str());
  return {};
}

Result<void> ListMatches(AdminContext& admin, const Arguments& args) {
  if (args.size() != 2 || args[1] != "list") return MakeError("usage: matches list");
  auto matches = MatchStore(admin.db).RecentMatches(20);
  if (!matches) return matches.error();
  std::printf("%-8s %-6s %-10s %-6s %-20s %-20s %-7s %s\n", "match", "league", "state", "port",
              "player1", "player2", "score", "started");
  for (const MatchRecord& match : matches.value()) {
    // A negative score1 marks a match without a score, shown as "-"; 3 and 1 are shown as "3:1".
    std::string score = match.score1 < 0 ? "-" : std::to_string(match.score1) + ":" +
                                                     std::to_string(match.score2);
    // Returns a string by value; the temporaries live until the printf call ends, so the c_str()
    // pointers taken from them stay valid there.
    auto player = [&](const std::string& name, const char* side) {
      return match.bot_side == side ? std::string("(bot)") : name;
    };
    std::printf("%-8lld %-6d %-10s %-6d %-20s %-20s %-7s %s\n", static_cast<long long>(match.id),
                match.league, match.state.c_str(), match.port,
                player(match.player1, "player1").c_str(), player(match.player2, "player2").c_str(),
                score.c_str(), IsoTime(match.created_at).c_str());
  }
  return {};
}

using Operation = std::function<Result<void>(AdminContext&, const Arguments&)>;

const std::map<std::string, Operation>& Operations() {
  static const std::map<std::string, Operation> operations = {
      {"maintenance",
       [](AdminContext& a, const Arguments& args) {
         // The error is wrapped in Result<void> because both branches of the conditional need one
         // common type.
         return args.size() == 2 ? OnOff(a, flags::kMaintenance, args[1])
                                 : Result<void>(MakeError("usage: maintenance on|off"));
       }},
      {"version", Version},
      {"season",
       [](AdminContext& a, const Arguments& args) {
         return args.size() == 3 && args[1] == "set"
                    ? Number(a, flags::kSeasonNumber, args[2])
                    : Result<void>(MakeError("usage: season set <number>"));
       }},
      {"season-end", SeasonEnd},
      {"online-mode",
       [](AdminContext& a, const Arguments& args) {
         return args.size() == 3 && args[1] == "set"
                    ? Number(a, flags::kOnlineMode, args[2])
                    : Result<void>(MakeError("usage: online-mode set <number>"));
       }},
      {"gift", Gift},
      {"catalogue", ImportCatalogue},
      {"user", ShowUser},
      {"matches", ListMatches},
  };
  return operations;
}

}  // namespace

int RunAdmin(const BackendSettings& settings, const std::vector<std::string>& arguments) {
  // Tested before the database is opened, so a mistyped operation fails with status 2 and touches
  // nothing. It also guarantees that at() below finds its entry.
  if (arguments.empty() || !Operations().count(arguments[0])) {
    std::fputs("zelvaro-backend admin: unknown operation (see --help)\n", stderr);
    return 2;
  }
  auto pool = ConnectionPool::Open(settings.database, 1);
  if (!pool) {
    std::fprintf(stderr, "zelvaro-backend admin: %s\n", pool.error().message.c_str());
    return 1;
  }
  // Must stay alive while the operation runs, since `admin` refers to the connection it holds.
  auto lease = pool.value()->Acquire();
  AdminContext admin{*lease, SystemClock().NowMilliseconds()};
  auto done = Operations().at(arguments[0])(admin, arguments);
  if (!done) {
    std::fprintf(stderr, "zelvaro-backend admin: %s\n", done.error().message.c_str());
    return 1;
  }
  return 0;
}

}  // namespace zelvaro::backend

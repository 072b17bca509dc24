/*
 * Writes and checks signed, dot-separated join tokens. IssueJoinToken encodes the claims and
 * appends a MAC over that text; VerifyJoinToken splits the token, checks the MAC, and only then
 * decodes the claims and compares match and expiry. The two must agree on field order and
 * encoding, or issued tokens stop verifying.
 */
#include "common/wire/JoinToken.h"

#include <charconv>
#include <optional>
#include <span>
#include <vector>

#include "common/base/Hex.h"
#include "common/wire/MessageMac.h"

namespace zelvaro {
namespace {

constexpr std::string_view kVersion = "v1";
constexpr std::size_t kMaxTokenLength = 2048;

// Hex keeps dots in an id or name from being taken for separators: "a.b" becomes "612e62".
std::string HexOf(std::string_view text) {
  return HexLower({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Accepts lowercase digits only, matching HexLower: "4a" gives 4 * 16 + 10 = 74, while "4A" fails.
// Empty input gives an empty string, not an error.
std::optional<std::string> FromHex(std::string_view hex) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int high = digit(hex[i]), low = digit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

// The parts are views into `text`, which must outlive them. Empty parts are kept, so "a..b" gives
// three.
std::vector<std::string_view> SplitDots(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t dot = text.find('.'); dot != std::string_view::npos;
       dot = text.find('.', start)) {
    parts.push_back(text.substr(start, dot - start));
    start = dot + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::optional<std::int64_t> ParseExpiry(std::string_view text) {
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole field: "12x" stops early and is refused, as is a value too big
  // for 64 bits.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Indexes up to parts[4], so the caller must have checked the number of parts first.
Result<JoinClaims> ParseClaims(const std::vector<std::string_view>& parts) {
  auto matchId = FromHex(parts[1]);
  auto username = FromHex(parts[2]);
  auto expiry = ParseExpiry(parts[4]);
  bool sideKnown = parts[3] == "player1" || parts[3] == "player2";
  if (!matchId || !username || !expiry || !sideKnown) {
    return MakeError("join token: malformed claims");
  }
  return JoinClaims{*matchId, *username, std::string(parts[3]), *expiry};
}

}  // namespace

std::string IssueJoinToken(const JoinClaims& claims, std::string_view secret) {
  // The side goes in unencoded, so it must be one of the two values that ParseClaims accepts.
  std::string text = std::string(kVersion) + "." + HexOf(claims.matchId) + "." +
                     HexOf(claims.username) + "." + claims.side + "." +
                     std::to_string(claims.expiresAt);
  return text + "." + MessageMac(secret, text);
}

Result<JoinClaims> VerifyJoinToken(std::string_view token, std::string_view secret,
                                   std::string_view matchId, std::int64_t now) {
  if (token.size() > kMaxTokenLength) return MakeError("join token: too long");
  std::vector<std::string_view> parts = SplitDots(token);
  if (parts.size() != 6 || parts[0] != kVersion) return MakeError("join token: malformed");
  // Drops the MAC and the dot before it. Six parts guarantee that dot, so the subtraction can't
  // wrap.
  std::string_view signedText = token.substr(0, token.size() - parts[5].size() - 1);
  if (!MessageMacMatches(secret, signedText, parts[5])) {
    return MakeError("join token: bad signature");
  }
  Result<JoinClaims> claims = ParseClaims(parts);
  if (!claims) return claims;
  if (claims.value().matchId != matchId) return MakeError("join token: for another match");
  // A token is already expired in the second it names: with `now` at 1000, 1000 is refused and
  // 1001 accepted.
  if (claims.value().expiresAt <= now) return MakeError("join token: expired");
  return claims;
}

}  // namespace zelvaro

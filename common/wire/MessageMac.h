#pragma once

#include <string>
#include <string_view>

namespace zelvaro {

// HMAC-SHA256 of text under secret, as lower-case hex: how the back-end and the match server
// sign what they hand each other under a match's secret.
std::string MessageMac(std::string_view secret, std::string_view text);

// Whether macHex is the MAC of text under secret, compared in constant time.
bool MessageMacMatches(std::string_view secret, std::string_view text, std::string_view macHex);

}  // namespace zelvaro

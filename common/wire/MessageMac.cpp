/*
 * A keyed digest is computed over a text and written as hex, and checking works by computing it
 * again and comparing the two strings.
 */
#include "common/wire/MessageMac.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <cstdint>

#include "common/base/Hex.h"

namespace zelvaro {

std::string MessageMac(std::string_view secret, std::string_view text) {
  std::array<std::uint8_t, 32> mac{};
  unsigned int length = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(text.data()), text.size(), mac.data(), &length);
  return HexLower(mac);
}

bool MessageMacMatches(std::string_view secret, std::string_view text, std::string_view macHex) {
  std::string expected = MessageMac(secret, text);
  // The length test must come first, because CRYPTO_memcmp reads 64 characters from both sides.
  // Upper-case hex does not match.
  return macHex.size() == expected.size() &&
         CRYPTO_memcmp(macHex.data(), expected.data(), expected.size()) == 0;
}

}  // namespace zelvaro

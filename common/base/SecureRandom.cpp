/*
 * Fills a buffer from OpenSSL and turns a refusal into an Error, so no caller receives unfilled
 * bytes.
 */
#include "common/base/SecureRandom.h"

#include <openssl/rand.h>

#include <climits>

namespace zelvaro {

Result<std::vector<std::uint8_t>> SecureRandomBytes(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  // RAND_bytes takes its length as an int.
  if (count > static_cast<std::size_t>(INT_MAX)) {
    return MakeError("secure random: too many bytes requested at once");
  }
  if (count > 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
    return MakeError("secure random: the operating system's random source failed");
  }
  return bytes;
}

}  // namespace zelvaro

/*
 * Wraps libsodium for random tokens, random codes and the comparison of secrets.
 */
#include "backend/auth/Random.h"

#include <sodium.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace zelvaro::backend {
namespace {

std::string ToHex(const unsigned char* data, std::size_t size) {
  std::string text(size * 2, '\0');
  // sodium_bin2hex also writes a terminator, hence size + 1; it lands on the string's own closing
  // zero. 32 bytes give 64 characters.
  sodium_bin2hex(text.data(), text.size() + 1, data, size);
  return text;
}

}  // namespace

void EnsureSodium() {
  static std::once_flag once;
  std::call_once(once, [] {
    // A negative result is the failure; 1 only means that the library was already initialised.
    if (sodium_init() < 0) std::abort();
  });
}

std::string RandomHex(std::size_t bytes) {
  EnsureSodium();
  std::vector<unsigned char> data(bytes);
  randombytes_buf(data.data(), data.size());
  return ToHex(data.data(), data.size());
}

std::string RandomCode(std::size_t length) {
  EnsureSodium();
  static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string code;
  for (std::size_t i = 0; i < length; ++i) {
    // sizeof counts the closing zero, so 1 is taken off to leave 32 characters.
    // randombytes_uniform picks each of them with equal chance.
    code += kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)];
  }
  return code;
}

bool SameSecret(std::string_view a, std::string_view b) {
  // sodium_memcmp reads the same number of bytes from both sides, so the lengths must match first.
  if (a.size() != b.size()) return false;
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace zelvaro::backend

/*
 * Hashes and checks passwords with libsodium's Argon2id.
 */
#include "backend/auth/Passwords.h"

#include "backend/auth/Random.h"

#include <sodium.h>

namespace zelvaro::backend {

Result<std::string> HashPassword(const std::string& password, const PasswordCost& cost) {
  EnsureSodium();
  char hash[crypto_pwhash_STRBYTES];
  // Both costs are raised to libsodium's minimum, because the call below fails for anything lower.
  const auto passes = std::max<unsigned long long>(cost.passes, crypto_pwhash_OPSLIMIT_MIN);
  const auto memory = std::max<std::size_t>(cost.memory_bytes, crypto_pwhash_MEMLIMIT_MIN);
  if (crypto_pwhash_str_alg(hash, password.data(), password.size(), passes, memory,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return MakeError("password hashing ran out of memory");
  }
  return std::string(hash);
}

bool VerifyPassword(const std::string& password, const std::string& stored_hash) {
  EnsureSodium();
  // Takes no PasswordCost, since the cost and salt are read from the stored hash. A wrong password
  // and a malformed hash both give false.
  return crypto_pwhash_str_verify(stored_hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace zelvaro::backend

#pragma once

#include "common/base/Result.h"

#include <cstddef>
#include <string>

namespace zelvaro::backend {

struct PasswordCost {
  unsigned long long passes = 2;
  std::size_t memory_bytes = 64u << 20;
};

// Argon2id in libsodium's self-describing string form (algorithm, cost and salt included), so
// a later change of cost still verifies old hashes.
Result<std::string> HashPassword(const std::string& password, const PasswordCost& cost);
bool VerifyPassword(const std::string& password, const std::string& stored_hash);

}  // namespace zelvaro::backend

#include "common/base/Sha256.h"

#include <openssl/evp.h>

#include <new>

#include "common/base/Hex.h"

namespace zelvaro {

Sha256Digest Sha256(std::string_view data) {
  // Fetched once: EVP_sha256() looks the implementation up again on every digest, which cost
  // more than hashing a session token.
  static EVP_MD* const kSha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  if (!kSha256) throw std::bad_alloc();
  Sha256Digest digest{};
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest.data(), &length, kSha256, nullptr) != 1 ||
      length != digest.size()) {
    throw std::bad_alloc();
  }
  return digest;
}

std::string Sha256Hex(std::string_view data) {
  return HexLower(Sha256(data));
}

}  // namespace zelvaro

#include "common/base/Sha256.h"

#include <openssl/evp.h>

#include <new>

#include "common/base/Hex.h"

namespace zelvaro {

Sha256Digest Sha256(std::string_view data) {
  Sha256Digest digest{};
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
      length != digest.size()) {
    throw std::bad_alloc();
  }
  return digest;
}

std::string Sha256Hex(std::string_view data) {
  return HexLower(Sha256(data));
}

}  // namespace zelvaro

/*
 * Derives the saved-state keys and wraps the OpenSSL calls that use them. PBKDF2 turns the
 * password into the master key, the master key yields the HMAC key, and the pair is cached.
 * Encryption and decryption share one routine and differ in a flag. AesDecrypt looks only at
 * length and padding; comparing the HMAC is left to the caller.
 */
#include "persistence/PrefsCrypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

namespace zelvaro {
namespace {

// Lets CipherContext free the OpenSSL context on every return from RunAesCbc, early errors
// included.
struct CipherContextDeleter {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// The numbers are the ones EVP_CipherInit_ex takes for its direction argument.
enum class Direction { Encrypt = 1, Decrypt = 0 };

Result<Bytes> RunAesCbc(Direction direction, const Key256& key, const Iv128& iv,
                        std::span<const std::uint8_t> input) {
  CipherContext context(EVP_CIPHER_CTX_new());
  if (!context) return MakeError("cannot create a cipher context");
  if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(),
                        static_cast<int>(direction)) != 1) {
    return MakeError("cannot start AES-256-CBC");
  }
  // Padding, on by default, adds 1 to 16 bytes when encrypting, so one spare block is enough: 16
  // bytes of input become 32, and so do 20.
  Bytes output(input.size() + 16);
  int written = 0;
  if (EVP_CipherUpdate(context.get(), output.data(), &written, input.data(),
                       static_cast<int>(input.size())) != 1) {
    return MakeError("AES-256-CBC failed");
  }
  int tail = 0;
  // Writes the last block right after the update's output. When decrypting, this is where bad
  // padding shows, often the sign of a wrong key.
  if (EVP_CipherFinal_ex(context.get(), output.data() + written, &tail) != 1) {
    return MakeError(direction == Direction::Decrypt ? "bad padding after decryption"
                                                     : "AES-256-CBC failed");
  }
  output.resize(static_cast<std::size_t>(written + tail));
  return output;
}

}  // namespace

Result<PrefsKeys> DerivePrefsKeys(std::string_view application_identifier,
                                  const KeyDerivationSettings& settings) {
  // A change to the identifier, suffix, salt or iteration count gives other keys, and files
  // written under the old ones can no longer be decrypted.
  const std::string password = std::string(application_identifier) + settings.password_suffix;
  PrefsKeys keys;
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(settings.salt.data()),
                        static_cast<int>(settings.salt.size()), settings.iterations, EVP_sha256(),
                        static_cast<int>(keys.master.size()), keys.master.data()) != 1) {
    return MakeError("PBKDF2 key derivation failed");
  }
  keys.hmac = ComputeHmac(keys.master, keys.master);
  return keys;
}

Result<PrefsKeys> CachedPrefsKeys(std::string_view application_identifier,
                                  const KeyDerivationSettings& settings) {
  using CacheKey = std::tuple<std::string, std::string, std::string, int>;
  static std::mutex mutex;
  static std::map<CacheKey, PrefsKeys> cache;
  // Every input of the derivation is part of the cache key; leaving one out could return keys made
  // for other settings.
  CacheKey cache_key{std::string(application_identifier), settings.password_suffix, settings.salt,
                     settings.iterations};
  // Held through the derivation, so threads asking at the same moment wait for one result and do
  // not each derive it.
  std::lock_guard lock(mutex);
  if (auto found = cache.find(cache_key); found != cache.end()) return found->second;
  Result<PrefsKeys> keys = DerivePrefsKeys(application_identifier, settings);
  // A failure is not cached, so the next call tries again.
  if (keys.ok()) cache.emplace(std::move(cache_key), keys.value());
  return keys;
}

Result<Bytes> AesEncrypt(const Key256& key, const Iv128& iv, std::span<const std::uint8_t> plain) {
  return RunAesCbc(Direction::Encrypt, key, iv, plain);
}

Result<Bytes> AesDecrypt(const Key256& key, const Iv128& iv, std::span<const std::uint8_t> cipher) {
  // Even empty plain text encrypts to one full block, so a complete ciphertext is 16, 32, 48 or
  // more bytes long.
  if (cipher.empty() || cipher.size() % 16 != 0) {
    return MakeError("ciphertext is not a whole number of AES blocks");
  }
  return RunAesCbc(Direction::Decrypt, key, iv, cipher);
}

Digest256 ComputeHmac(const Key256& key, std::span<const std::uint8_t> data) {
  Digest256 digest{};
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), data.data(), data.size(),
       digest.data(), &length);
  return digest;
}

bool EqualInConstantTime(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  // The sizes must match first, because CRYPTO_memcmp reads the same count from both sides.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// CBC needs a fresh, unpredictable IV for each encryption under the same key, and decryption needs
// that same IV again.
Result<Iv128> RandomIv() {
  Iv128 iv{};
  if (RAND_bytes(iv.data(), static_cast<int>(iv.size())) != 1) {
    return MakeError("the random source failed");
  }
  return iv;
}

}  // namespace zelvaro

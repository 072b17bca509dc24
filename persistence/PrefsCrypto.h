#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/base/Result.h"
#include "persistence/PrefsSettings.h"

namespace zelvaro {

using Bytes = std::vector<std::uint8_t>;
using Key256 = std::array<std::uint8_t, 32>;
using Iv128 = std::array<std::uint8_t, 16>;
using Digest256 = std::array<std::uint8_t, 32>;

// The two keys of the saved-state files: AES-256 (master) and HMAC-SHA256 (authentication).
struct PrefsKeys {
  Key256 master{};
  Key256 hmac{};
};

// PBKDF2-HMAC-SHA256 of (application identifier + suffix) with the salt, 32 bytes; the HMAC key
// is HMAC-SHA256 keyed with the master key over the master key. Costs a few milliseconds.
Result<PrefsKeys> DerivePrefsKeys(std::string_view application_identifier,
                                  const KeyDerivationSettings& settings);

// The keys for these inputs, derived on first need and kept for the rest of the process.
// Thread-safe.
Result<PrefsKeys> CachedPrefsKeys(std::string_view application_identifier,
                                  const KeyDerivationSettings& settings);

Result<Bytes> AesEncrypt(const Key256& key, const Iv128& iv, std::span<const std::uint8_t> plain);
// Fails on a ciphertext that is empty, not a whole number of blocks, or badly padded.
Result<Bytes> AesDecrypt(const Key256& key, const Iv128& iv, std::span<const std::uint8_t> cipher);
Digest256 ComputeHmac(const Key256& key, std::span<const std::uint8_t> data);
bool EqualInConstantTime(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);
Result<Iv128> RandomIv();

}  // namespace zelvaro

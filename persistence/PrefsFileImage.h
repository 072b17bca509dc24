#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/base/Result.h"
#include "persistence/PrefMap.h"
#include "persistence/PrefsCrypto.h"

namespace zelvaro {

// Layout of a saved-state file (main and backup alike):
//   0   4  magic "SPPF"
//   4  32  HMAC-SHA256 under the HMAC key of every byte from offset 36 to the end
//  36   1  format version (1)
//  37  16  IV, fresh at every write
//  53   n  AES-256-CBC with PKCS#7 padding of the JSON plaintext; n a positive multiple of 16
inline constexpr std::array<std::uint8_t, 4> kPrefsMagic{'S', 'P', 'P', 'F'};
inline constexpr std::uint8_t kPrefsFormatVersion = 1;
inline constexpr std::size_t kPrefsTagOffset = 4;
inline constexpr std::size_t kPrefsBodyOffset = 36;
inline constexpr std::size_t kPrefsIvOffset = 37;
inline constexpr std::size_t kPrefsCipherOffset = 53;
inline constexpr std::size_t kPrefsMinimumFileSize = 69;

// Builds the whole file image of a snapshot.
Result<Bytes> SerializeAndEncrypt(const PrefSnapshot& snapshot, const PrefsKeys& keys);

// Decodes a file image. The error says what is wrong (too short, wrong magic, tag mismatch,
// unknown version, bad padding, malformed JSON, a number that does not parse).
Result<PrefMap> LoadFromEncryptedBytes(std::span<const std::uint8_t> image, const PrefsKeys& keys);

// The last step of SerializeAndEncrypt: magic, tag and body around a ready body
// (version, IV, ciphertext).
Bytes SealPrefsBody(std::span<const std::uint8_t> body, const PrefsKeys& keys);

}  // namespace zelvaro

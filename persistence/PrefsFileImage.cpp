/*
 * Turns a snapshot into the bytes of a saved-state file and back. Writing goes from JSON text to
 * ciphertext, then to a body of version, IV and ciphertext, and last to the magic and tag in
 * front. Reading undoes this in reverse and stops at the first check that fails, so nothing is
 * decrypted until the tag has matched.
 */
#include "persistence/PrefsFileImage.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "persistence/PrefsPlaintext.h"

namespace zelvaro {

Bytes SealPrefsBody(std::span<const std::uint8_t> body, const PrefsKeys& keys) {
  // The tag covers the whole body, so a change to the version or IV is detected as well as one to
  // the ciphertext.
  const Digest256 tag = ComputeHmac(keys.hmac, body);
  Bytes image;
  image.reserve(kPrefsBodyOffset + body.size());
  image.insert(image.end(), kPrefsMagic.begin(), kPrefsMagic.end());
  image.insert(image.end(), tag.begin(), tag.end());
  image.insert(image.end(), body.begin(), body.end());
  return image;
}

Result<Bytes> SerializeAndEncrypt(const PrefSnapshot& snapshot, const PrefsKeys& keys) {
  const std::string plaintext = WritePlaintext(snapshot);
  Result<Iv128> iv = RandomIv();
  if (!iv) return iv.error();
  Result<Bytes> cipher = AesEncrypt(
      keys.master, iv.value(),
      std::span(reinterpret_cast<const std::uint8_t*>(plaintext.data()), plaintext.size()));
  if (!cipher) return cipher.error();
  Bytes body;
  body.reserve(1 + iv.value().size() + cipher.value().size());
  body.push_back(kPrefsFormatVersion);
  body.insert(body.end(), iv.value().begin(), iv.value().end());
  body.insert(body.end(), cipher.value().begin(), cipher.value().end());
  return SealPrefsBody(body, keys);
}

Result<PrefMap> LoadFromEncryptedBytes(std::span<const std::uint8_t> image, const PrefsKeys& keys) {
  // This bound keeps every fixed offset below inside the image. An empty store still reaches it:
  // {"entries":[]} is 14 bytes, padded to one 16-byte block, and 53 + 16 = 69.
  if (image.size() < kPrefsMinimumFileSize) {
    return MakeError("too short: " + std::to_string(image.size()) + " bytes, at least " +
                     std::to_string(kPrefsMinimumFileSize) + " expected");
  }
  if (!std::equal(kPrefsMagic.begin(), kPrefsMagic.end(), image.begin())) {
    return MakeError("wrong magic: not a saved-state file");
  }
  const Digest256 tag = ComputeHmac(keys.hmac, image.subspan(kPrefsBodyOffset));
  // The version byte lies inside the tagged body, so a flipped version is reported as a tag
  // mismatch, not as an unknown version.
  if (!EqualInConstantTime(tag, image.subspan(kPrefsTagOffset, tag.size()))) {
    return MakeError("tag mismatch: the file was changed, cut short or written with other keys");
  }
  if (image[kPrefsBodyOffset] != kPrefsFormatVersion) {
    return MakeError("unknown format version " + std::to_string(image[kPrefsBodyOffset]));
  }
  Iv128 iv{};
  std::copy_n(image.begin() + kPrefsIvOffset, iv.size(), iv.begin());
  Result<Bytes> plain = AesDecrypt(keys.master, iv, image.subspan(kPrefsCipherOffset));
  if (!plain) return plain.error();
  Result<PrefMap> map = ReadPlaintext(
      std::string_view(reinterpret_cast<const char*>(plain.value().data()), plain.value().size()));
  if (!map) return MakeError("bad contents: " + map.error().message);
  return map;
}

}  // namespace zelvaro

// A saved-state file is read back from a device the player controls: the decoder may not crash,
// throw or hang on any bytes, whether they arrive as a whole file or as the decrypted contents of
// a correctly tagged one, and whatever it accepts must write back and read again unchanged.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "persistence/PrefsFileImage.h"
#include "persistence/PrefsPlaintext.h"

namespace {

using namespace zelvaro;

const PrefsKeys& Keys() {
  static const PrefsKeys keys = DerivePrefsKeys("org.zelvaro.fuzz", {}).value();
  return keys;
}

bool SameValue(const PrefValue& a, const PrefValue& b) {
  if (a.ValueType != b.ValueType) return false;
  switch (a.ValueType) {
    case Type::Int: return a.IntVal == b.IntVal;
    case Type::Float:
      return std::bit_cast<std::uint32_t>(a.FloatVal) == std::bit_cast<std::uint32_t>(b.FloatVal) ||
             (a.FloatVal != a.FloatVal && b.FloatVal != b.FloatVal);
    case Type::String: return a.StrVal.value_or("") == b.StrVal.value_or("");
  }
  return false;
}

void CheckRoundTrip(const PrefMap& map) {
  Result<Bytes> image = SerializeAndEncrypt(map.Snapshot(), Keys());
  if (!image) std::abort();
  Result<PrefMap> back = LoadFromEncryptedBytes(image.value(), Keys());
  if (!back || back.value().size() != map.size()) std::abort();
  map.Snapshot().ForEach([&](const PrefEntry& entry) {
    const PrefValue* value = back.value().Find(entry.key);
    // The parser accepts only UTF-8, so every key and string comes back byte for byte.
    if (!value || !SameValue(*value, entry.value)) std::abort();
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  (void)LoadFromEncryptedBytes(bytes, Keys());

  Result<PrefMap> plain =
      ReadPlaintext(std::string_view(reinterpret_cast<const char*>(data), size));
  if (plain) CheckRoundTrip(plain.value());

  const Iv128 iv{};
  Result<Bytes> cipher = AesEncrypt(Keys().master, iv, bytes);
  if (!cipher) return 0;
  Bytes body{kPrefsFormatVersion};
  body.insert(body.end(), iv.begin(), iv.end());
  body.insert(body.end(), cipher.value().begin(), cipher.value().end());
  Result<PrefMap> sealed = LoadFromEncryptedBytes(SealPrefsBody(body, Keys()), Keys());
  if (sealed.ok() != plain.ok()) std::abort();
  return 0;
}

# The file codec alone: it needs neither the engine nor the store around it.
set(prefs_codec_dir ${CMAKE_SOURCE_DIR}/persistence)
zelvaro_fuzzer(prefs_file
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PrefsFileFuzz.cpp ${prefs_codec_dir}/PrefMap.cpp
          ${prefs_codec_dir}/PrefsCrypto.cpp ${prefs_codec_dir}/PrefsFileImage.cpp
          ${prefs_codec_dir}/PrefsPlaintext.cpp ${prefs_codec_dir}/SerializableValue.cpp
          ${prefs_codec_dir}/JsonText.cpp
  DEPS zelvaro_base OpenSSL::Crypto SEES persistence)

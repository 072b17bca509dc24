zelvaro_fuzzer(prefs_file SOURCES ${CMAKE_CURRENT_LIST_DIR}/PrefsFileFuzz.cpp DEPS zelvaro_persistence)

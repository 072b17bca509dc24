zelvaro_fuzzer(json_record SOURCES ${CMAKE_CURRENT_LIST_DIR}/JsonRecordFuzz.cpp DEPS zelvaro_base)

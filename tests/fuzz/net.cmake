zelvaro_fuzzer(net SOURCES ${CMAKE_CURRENT_LIST_DIR}/NetFuzz.cpp DEPS zelvaro_net)

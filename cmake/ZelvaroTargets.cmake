# Helpers that turn a folder into one library target, a gtest binary, a benchmark or a fuzz target.
# Sources are globbed so that adding a file needs no CMake edit; the dependency list is the contract.

set(ZELVARO_WARNINGS -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>)

# zelvaro_library(<target> DIR <folder> [DEPS <targets...>] [EXCLUDE <subfolders...>])
# A folder without sources yet becomes an interface target carrying its dependencies.
function(zelvaro_library target)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_SOURCE_DIR}/${ARG_DIR}/*.cpp")
  foreach(sub IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${ARG_DIR}/${sub}/")
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    target_compile_options(${target} PRIVATE ${ZELVARO_WARNINGS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# zelvaro_tests(<folder> [DEPS <targets...>]): one gtest binary from tests/<folder>/*.cpp.
function(zelvaro_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name "${folder}")
  add_executable(${name}_tests ${sources})
  target_link_libraries(${name}_tests PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(${name}_tests PRIVATE ${ZELVARO_WARNINGS})
  target_compile_definitions(${name}_tests PRIVATE
    ZELVARO_BINARY_DIR="${CMAKE_BINARY_DIR}" ZELVARO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "ZELVARO_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# zelvaro_benchmark(<name> SOURCES <files...> DEPS <targets...>)
function(zelvaro_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_compile_options(bench_${name} PRIVATE ${ZELVARO_WARNINGS})
endfunction()

# zelvaro_fuzzer(<name> SOURCES <files...> DEPS <targets...>): built only in the clang fuzz build.
function(zelvaro_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ZELVARO_FUZZ)
    return()
  endif()
  add_executable(fuzz_${name} ${ARG_SOURCES})
  # No function sanitizer: clang 14 fails on it for coroutines (see the top-level CMakeLists).
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined
                         -fno-sanitize=function)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY ZELVARO_FUZZERS fuzz_${name})
endfunction()

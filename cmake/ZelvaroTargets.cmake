# Helpers that turn a folder into one library target, a gtest binary, a benchmark or a fuzz target.
# Sources are globbed so that adding a file needs no CMake edit; the dependency list is the contract.
#
# No target sees the whole source root. Each one sees the folders it owns and, through its
# dependencies, the folders of the libraries below it: a header of a library that is not a
# dependency does not compile. Include paths stay rooted at the source root ("engine/App.h"),
# because every target's include directory holds a link named after the folder it exposes.

set(ZELVARO_WARNINGS -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>)

# zelvaro_expose(<target> <PUBLIC|PRIVATE|INTERFACE> <folders...>): lets the target (and, when
# not PRIVATE, everything linking it) include the headers of the given source folders.
function(zelvaro_expose target scope)
  set(root "${CMAKE_BINARY_DIR}/include/${target}")
  foreach(folder IN LISTS ARGN)
    get_filename_component(parent "${root}/${folder}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    if(NOT IS_SYMLINK "${root}/${folder}")
      file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} ${scope} "${root}")
endfunction()

# zelvaro_library(<target> DIR <folder> [DEPS <targets...>])
# A folder without sources yet becomes an interface target carrying its dependencies.
function(zelvaro_library target)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_SOURCE_DIR}/${ARG_DIR}/*.cpp")
  if(sources)
    add_library(${target} STATIC ${sources})
    zelvaro_expose(${target} PUBLIC ${ARG_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    target_compile_options(${target} PRIVATE ${ZELVARO_WARNINGS})
  else()
    add_library(${target} INTERFACE)
    zelvaro_expose(${target} INTERFACE ${ARG_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# zelvaro_tests(<folder> [DEPS <targets...>]): one gtest binary from tests/<folder>/*.cpp, which
# sees its own test folder besides its dependencies.
function(zelvaro_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name "${folder}")
  add_executable(${name}_tests ${sources})
  zelvaro_expose(${name}_tests PRIVATE tests/${folder})
  target_link_libraries(${name}_tests PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(${name}_tests PRIVATE ${ZELVARO_WARNINGS})
  target_compile_definitions(${name}_tests PRIVATE
    ZELVARO_BINARY_DIR="${CMAKE_BINARY_DIR}" ZELVARO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "ZELVARO_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# zelvaro_benchmark(<name> SOURCES <files...> DEPS <targets...>): sees bench/<name> besides its
# dependencies.
function(zelvaro_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  zelvaro_expose(bench_${name} PRIVATE bench/${name})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_compile_options(bench_${name} PRIVATE ${ZELVARO_WARNINGS})
endfunction()

# zelvaro_fuzzer(<name> SOURCES <files...> DEPS <targets...> [SEES <folders...>]): built only in
# the clang fuzz build. SEES exposes folders whose sources the target compiles itself.
function(zelvaro_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SEES" ${ARGN})
  if(NOT ZELVARO_FUZZ)
    return()
  endif()
  add_executable(fuzz_${name} ${ARG_SOURCES})
  # No function sanitizer: clang 14 fails on it for coroutines (see the top-level CMakeLists).
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined
                         -fno-sanitize=function)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
  if(ARG_SEES)
    zelvaro_expose(fuzz_${name} PRIVATE ${ARG_SEES})
  endif()
  set_property(GLOBAL APPEND PROPERTY ZELVARO_FUZZERS fuzz_${name})
endfunction()

# Shared build settings: warnings, sanitizers and the helpers that declare one library
# and one test executable per source folder.

add_compile_options(-Wall -Wextra)
# g++ 12 reports false -Wrestrict overlaps and -Wstringop-overflow bounds inside std::string's
# own code at -O2 (a known fault of that compiler); they say nothing about our code there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict -Wno-stringop-overflow)
endif()

if(QUELVIMO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(QUELVIMO_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# quelvimo_library(<name> SOURCES ... [DEPENDS ...]): one library per source folder,
# included as <folder>/<Header>.h from the src directory.
function(quelvimo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# quelvimo_tests(<name> LABEL <label> SOURCES ... DEPENDS ...): one GoogleTest
# executable per library, registered with CTest under the folder's label. Its main is the shared
# one of tests/support, which runs the program's start-up list around the tests.
function(quelvimo_tests name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} test_main)
  target_compile_definitions(${name} PRIVATE
    QUELVIMO_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  # One CTest entry per executable: starting a sanitized process per test case would
  # cost more than the tests themselves.
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABEL})
endfunction()

# quelvimo_fuzzer(<name> SOURCES ... DEPENDS ...): one libFuzzer program (QUELVIMO_FUZZ, clang
# only), built by the "fuzzers" target. scripts/fuzz builds that target and runs every fuzz_*
# program with the seed corpus in corpus/<name> beside the CMakeLists.txt that declares it.
function(quelvimo_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  if(NOT TARGET fuzzers)
    add_custom_target(fuzzers)
  endif()
  add_dependencies(fuzzers ${name})
endfunction()

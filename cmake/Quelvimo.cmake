# Shared build settings: warnings, sanitizers and the helpers that declare one library
# and one test executable per source folder.

add_compile_options(-Wall -Wextra)
# g++ 12 reports false -Wrestrict overlaps and -Wstringop-overflow bounds inside std::string's
# own code at -O2 (a known fault of that compiler); they say nothing about our code there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict -Wno-stringop-overflow)
endif()

# lld links a sanitized test program in a third of the time of the default linker, and the test
# build links dozens of them.
find_program(QUELVIMO_LLD ld.lld)
if(QUELVIMO_LLD)
  add_link_options(-fuse-ld=lld)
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

# quelvimo_fuzzer(<name> SOURCES ... DEPENDS ...): one fuzz target over a reader of outside files.
# In the test build it is a CTest test that replays its seed corpus, corpus/<name> beside the
# CMakeLists.txt that declares it, under the build's sanitizers (label fuzz). With QUELVIMO_FUZZ
# (clang only) it links the fuzzing engine instead and the "fuzzers" target builds it; scripts/fuzz
# runs every fuzz_* program of that build from the same corpus.
function(quelvimo_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
  if(QUELVIMO_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    if(NOT TARGET fuzzers)
      add_custom_target(fuzzers)
    endif()
    add_dependencies(fuzzers ${name})
  else()
    target_link_libraries(${name} PRIVATE fuzz_replay_main)
    add_test(NAME ${name} COMMAND ${name} ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
    # Font set-up keeps a few allocations of its own until the process ends; a leak found there
    # is the font library's, not a reader's.
    set_tests_properties(${name} PROPERTIES LABELS fuzz ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/fuzz.lsan.supp")
  endif()
endfunction()

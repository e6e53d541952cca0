# Shared build settings: warnings, sanitizers and the helpers that declare one library
# and one test executable per source folder.

add_compile_options(-Wall -Wextra)
# A function in a section of its own can be placed by the linker (see quelvimo_pack_relocations).
if(NOT QUELVIMO_SANITIZE)
  add_compile_options(-ffunction-sections)
endif()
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

# The programs that run outside the tests (the executables, and the benchmarks that measure them)
# pack their relative relocations: a position-independent program of this size holds some 23,000,
# a 660 KB table the loader reads at every start and each process keeps resident, against 4 KB
# packed. lld 14 packs them without the mark the C library asks of a packed table, and the loader
# refuses such a program, so these programs link with the GNU linker where it can pack; the test
# programs keep lld for its speed.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=bfd;LINKER:-z,pack-relative-relocs" QUELVIMO_PACKED_RELOCATIONS)
# They also put the code every start runs at the front of their code (cmake/StartupCode.ld, made
# by scripts/startup-order), which needs each function in a section of its own: the kernel maps
# the code around each page a program first reads, and spread over the whole code as the
# libraries lay it out, a start's 0.5 MB of code kept 5 MB of it resident.
function(quelvimo_pack_relocations)
  if(QUELVIMO_PACKED_RELOCATIONS)
    add_link_options(-fuse-ld=bfd LINKER:-z,pack-relative-relocs
                     LINKER:-T,${PROJECT_SOURCE_DIR}/cmake/StartupCode.ld)
    cmake_language(DEFER CALL quelvimo_relink_on_code_order)
  endif()
endfunction()

# A new code order (scripts/startup-order) relinks the programs laid out by it; the linker
# script is no input the build knows of otherwise.
function(quelvimo_relink_on_code_order)
  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
                   ${PROJECT_SOURCE_DIR}/cmake/StartupCode.ld)
    endif()
  endforeach()
endfunction()

if(QUELVIMO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(QUELVIMO_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# quelvimo_library(<name> [WINDOW|WITH_WINDOWS] SOURCES ... [DEPENDS ...]
# [START <header> <entry>]): one library per source folder, included as <folder>/<Header>.h from the src directory. A library that
# registers something at start-up names its entry in the start-up list, the TLibraryStart <entry>
# declared in <header>; the libraries are declared in building order, and so their entries are
# listed. WINDOW puts the library on the window side (windows, the painting backend, what needs
# them), which the service starts only when it first needs it: its entry goes into the window
# side's start-up list, after every core library's, and no core library may link it.
# WITH_WINDOWS is for a library without a window system that only the window side uses (the
# report designer's models): it links core libraries alone, as a core library does, so that test
# programs drive it without the window side, while the service loads and starts it with that side.
function(quelvimo_library name)
  cmake_parse_arguments(ARG "WINDOW;WITH_WINDOWS" "" "SOURCES;DEPENDS;START" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  get_property(window GLOBAL PROPERTY QUELVIMO_WINDOW_LIBRARIES)
  if(ARG_WINDOW OR ARG_WITH_WINDOWS)
    set_property(GLOBAL APPEND PROPERTY QUELVIMO_WINDOW_LIBRARIES ${name})
    # The service loads the window side as a module of its own (apps/quelvimo).
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  if(NOT ARG_WINDOW)
    foreach(dependency IN LISTS ARG_DEPENDS)
      if(dependency IN_LIST window)
        message(FATAL_ERROR "${name}, a core library, links ${dependency} of the window side")
      endif()
    endforeach()
  endif()
  if(ARG_START)
    list(GET ARG_START 0 header)
    list(GET ARG_START 1 entry)
    set_target_properties(${name} PROPERTIES
      QUELVIMO_START_HEADER ${header} QUELVIMO_START_ENTRY ${entry})
    set_property(GLOBAL APPEND PROPERTY QUELVIMO_STARTED_LIBRARIES ${name})
  endif()
endfunction()

# quelvimo_linked_targets(<out> <target> ...): the targets and every target they link, nearest
# first; an imported target is listed but not looked into.
function(quelvimo_linked_targets out)
  set(pending ${ARGN})
  set(linked "")
  while(NOT pending STREQUAL "")
    list(POP_FRONT pending target)
    if(NOT TARGET ${target} OR target IN_LIST linked)
      continue()
    endif()
    list(APPEND linked ${target})
    get_target_property(imported ${target} IMPORTED)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(NOT imported AND links)
      list(APPEND pending ${links})
    endif()
  endwhile()
  set(${out} ${linked} PARENT_SCOPE)
endfunction()

# quelvimo_started_libraries(<out> <target> ...): the libraries with a start-up entry among the
# targets and everything they link: the core's in building order, then the window side's in
# building order, as the service starts them.
function(quelvimo_started_libraries out)
  quelvimo_linked_targets(linked ${ARGN})
  get_property(started GLOBAL PROPERTY QUELVIMO_STARTED_LIBRARIES)
  get_property(window GLOBAL PROPERTY QUELVIMO_WINDOW_LIBRARIES)
  set(core_side "")
  set(window_side "")
  foreach(library IN LISTS started)
    if(NOT library IN_LIST linked)
      continue()
    elseif(library IN_LIST window)
      list(APPEND window_side ${library})
    else()
      list(APPEND core_side ${library})
    endif()
  endforeach()
  set(${out} ${core_side} ${window_side} PARENT_SCOPE)
endfunction()

# quelvimo_tests(<name> LABEL <label> [COST <seconds>] SOURCES ... DEPENDS ...): one GoogleTest
# executable per library, registered with CTest under the folder's label. COST, the program's
# seconds on two cores, starts the long programs first: a clean clone has no timings of earlier
# runs, and CTest would otherwise start them in the order declared and wait on the last alone. Its main is the shared
# one of tests/support, which starts around the tests the libraries among DEPENDS and everything
# they link, the core's then the window side's (tests/support/TestedLibraries.h): a program that
# links startup starts them all, in the order the service does. Name every library of the program
# in DEPENDS.
function(quelvimo_tests name)
  cmake_parse_arguments(ARG "" "LABEL;COST" "SOURCES;DEPENDS" ${ARGN})
  quelvimo_started_libraries(started ${ARG_DEPENDS})
  set(QUELVIMO_TEST ${name})
  set(QUELVIMO_TESTED_INCLUDES "")
  set(QUELVIMO_TESTED_ENTRIES "")
  foreach(library IN LISTS started)
    get_target_property(header ${library} QUELVIMO_START_HEADER)
    get_target_property(entry ${library} QUELVIMO_START_ENTRY)
    string(APPEND QUELVIMO_TESTED_INCLUDES "#include \"${header}\"\n")
    list(APPEND QUELVIMO_TESTED_ENTRIES ${entry})
  endforeach()
  list(LENGTH QUELVIMO_TESTED_ENTRIES QUELVIMO_TESTED_COUNT)
  list(JOIN QUELVIMO_TESTED_ENTRIES ",\n      " QUELVIMO_TESTED_ENTRIES)
  set(libraries ${CMAKE_CURRENT_BINARY_DIR}/${name}_libraries.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/tests/support/TestedLibraries.cpp.in ${libraries} @ONLY)

  add_executable(${name} ${ARG_SOURCES} ${libraries})
  # A test program is compiled in batches of sources: each of its files includes the test
  # framework and much of its library, and compiling them one by one took half the build. In
  # batches of sixteen the test programs compile from scratch in two thirds of the processor time
  # of batches of four, and a test edit's rebuild, its batch and one link, stays at a third of a
  # library edit's, which links a score of programs again. The files of a batch share one
  # anonymous namespace, so two test files of a folder do not give a helper the same name. The
  # libraries stay one object per file, so a library file that misses an include still fails.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} test_main)
  target_compile_definitions(${name} PRIVATE
    QUELVIMO_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  # One CTest entry per executable: starting a sanitized process per test case would
  # cost more than the tests themselves.
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABEL})
  if(ARG_COST)
    set_tests_properties(${name} PROPERTIES COST ${ARG_COST})
  endif()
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
      "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp")
  endif()
endfunction()

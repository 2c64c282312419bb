# Build rules shared by every library, test and benchmark.

set(TREVALON_SOURCE_ROOT "${PROJECT_SOURCE_DIR}/src")
set(TREVALON_PCH "${TREVALON_SOURCE_ROOT}/pch/TrevalonPch.h")

# Sanitizer options come before the precompiled header, which must be built with the same ones.

# float-cast-overflow is not part of "undefined" in GCC, yet the model turns doubles (date-times,
# positions, samples) into integers everywhere; every report aborts the test that caused it.
# TREVALON_ADDRESS_SANITIZER tells the code that AddressSanitizer stands in for malloc and the locks
# (GCC says so by __SANITIZE_ADDRESS__, clang 14 does not).
if(TREVALON_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
  add_compile_definitions(TREVALON_ADDRESS_SANITIZER)
endif()

# Fuzz builds instrument every library for libFuzzer's coverage and catch memory and undefined
# behaviour faults; the fuzz targets add libFuzzer's driver (fuzz/CMakeLists.txt).
if(TREVALON_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow
                      -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
  add_compile_definitions(TREVALON_ADDRESS_SANITIZER)
endif()

# The debug information of every executable is stored compressed: each test executable links most
# of the program and held over 100 MB of it, and a whole build (program, tests, benchmarks, the
# sanitizer build) filled the CI machine's disk. Debuggers and the sanitizers' symbolizers read the
# compressed sections; compiling is untouched, so cached objects stay valid.
include(CheckLinkerFlag)
check_linker_flag(CXX "LINKER:--compress-debug-sections=zlib" TREVALON_LINKER_COMPRESSES_DEBUG)
if(TREVALON_LINKER_COMPRESSES_DEBUG)
  add_link_options("LINKER:--compress-debug-sections=zlib")
endif()

# Relative relocations are stored packed (DT_RELR, binutils 2.38 and glibc 2.36 on). Every library
# links into each executable, whose vtables and tables of pointers need about 190,000 relative
# relocations at start; as 24-byte records they were 4.4 MB of the program that the loader read at
# every start, packed they take 50 KB (bench/README.md, bench_mixdown).
# Test executables link with lld where it is installed (trevalon_test): they are linked far more
# often than they start, and lld links one in a tenth of GNU ld's time. lld 14 cannot pack
# relocations, so packing applies to the executables GNU ld links.
check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" TREVALON_LINKER_PACKS_RELOCATIONS)
if(TREVALON_LINKER_PACKS_RELOCATIONS)
  add_link_options("$<$<NOT:$<BOOL:$<TARGET_PROPERTY:TREVALON_LINKS_WITH_LLD>>>:LINKER:-z,pack-relative-relocs>")
endif()
check_linker_flag(CXX "-fuse-ld=lld" TREVALON_HAS_LLD)

# One precompiled header for every target: a header of Qt and the standard library precompiles to
# over 100 MB with debug information, and a copy per target filled gigabytes of every build folder.
# Targets may differ in include folders and in definitions that these headers never test.
# PulseAudio's compile flags define _REENTRANT, which the standard headers do test; glibc ignores
# it, so every target defines it and the audio targets can share the header.
add_compile_definitions(_REENTRANT)
add_library(trevalon_pch OBJECT "${TREVALON_SOURCE_ROOT}/pch/TrevalonPch.cpp")
target_include_directories(trevalon_pch PUBLIC "${TREVALON_SOURCE_ROOT}")
target_link_libraries(trevalon_pch PUBLIC Qt6::Core Threads::Threads)
target_precompile_headers(trevalon_pch PRIVATE "${TREVALON_PCH}")

# trevalon_use_pch(<target>)
function(trevalon_use_pch target)
  target_precompile_headers(${target} REUSE_FROM trevalon_pch)
endfunction()

function(trevalon_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(TREVALON_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# trevalon_library(<name> [GUI] [LINKS <targets>...])
# One static library per source folder, built from the folder's own sources (not its sub-folders:
# each sub-folder is a library of its own). Links only downwards; only GUI libraries see QtWidgets.
function(trevalon_library name)
  cmake_parse_arguments(ARG "GUI" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${TREVALON_SOURCE_ROOT}")
  target_link_libraries(${name} PUBLIC Qt6::Core Threads::Threads ${ARG_LINKS})
  if(ARG_GUI)
    target_link_libraries(${name} PUBLIC Qt6::Widgets)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  trevalon_use_pch(${name})
  trevalon_warnings(${name})
endfunction()

# trevalon_test(<name> [GUI] LINKS <targets>...)
# One GoogleTest executable per library, from the sources of the calling folder. Test suites whose
# name ends in "Integration" start servers or processes and are labelled "integration"; suites ending
# in "Gui" run on the Qt offscreen platform (their main selects it) and are labelled "gui"; all
# others are "unit". Integration suites with "Jack" in their name start JACK servers, which share the
# machine's one registry of servers and their memory: they run one at a time (a server starting
# beside another's start had crashed a client of it with a bus error).
function(trevalon_test name)
  cmake_parse_arguments(ARG "GUI" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE trevalon_testsupport ${ARG_LINKS})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE trevalon_testsupport_gui)
  endif()
  trevalon_use_pch(${name})
  trevalon_warnings(${name})
  # Test code is compiled at -O1: it took 40 % of a clean build's compiling at -O2, and -O1 cuts a
  # unit's time by about a quarter. The code under test keeps its libraries' -O2 (the precompiled
  # header, made at -O2, stays valid: both define the same optimisation macros).
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1>)
  if(TREVALON_HAS_LLD)
    target_link_options(${name} PRIVATE -fuse-ld=lld)
    set_target_properties(${name} PROPERTIES TREVALON_LINKS_WITH_LLD ON)
  endif()
  set(env "TREVALON_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures")
  # ctest lists an executable's tests before running them; on a loaded machine that took longer than
  # the default 5 s, and ctest then ran none of the build's tests.
  set(discovery DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
  gtest_discover_tests(${name}
    TEST_FILTER "-*Integration.*:*Gui.*" ${discovery}
    PROPERTIES LABELS unit ENVIRONMENT "${env}")
  gtest_discover_tests(${name}
    TEST_FILTER "*Integration.*-*Jack*Integration.*" ${discovery}
    PROPERTIES LABELS integration ENVIRONMENT "${env}")
  gtest_discover_tests(${name}
    TEST_FILTER "*Jack*Integration.*" ${discovery}
    PROPERTIES LABELS integration RESOURCE_LOCK jackd ENVIRONMENT "${env}")
  gtest_discover_tests(${name}
    TEST_FILTER "*Gui.*" ${discovery}
    PROPERTIES LABELS gui ENVIRONMENT "${env}")
endfunction()

# trevalon_benchmark(<name> <sources>... LINKS <targets>...)
function(trevalon_benchmark name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LINKS})
  trevalon_warnings(${name})
endfunction()

# trevalon_script_api(<target> <description>...)
# Generates the C++ glue of a script registration unit from each API description (a unit text with
# directives for the C++ side, see src/platform/script/apigen/TScriptApiGenerator.h) and adds it to
# the target. The unit's header is included as "scriptapi/<description name>.gen.h" and declares
# ScriptUnit<unit name>().
function(trevalon_script_api target)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/scriptapi")
  file(MAKE_DIRECTORY "${out}")
  foreach(description IN LISTS ARGN)
    get_filename_component(path "${description}" ABSOLUTE)
    get_filename_component(name "${description}" NAME_WE)
    add_custom_command(OUTPUT "${out}/${name}.gen.h" "${out}/${name}.gen.cpp"
      COMMAND trevalon_scriptapi "${path}" "${out}"
      DEPENDS trevalon_scriptapi "${path}"
      COMMENT "Generating the script API glue of ${name}")
    target_sources(${target} PRIVATE "${out}/${name}.gen.h" "${out}/${name}.gen.cpp")
  endforeach()
  target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_BINARY_DIR}")
endfunction()

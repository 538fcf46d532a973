# Shared settings for every target of ours: strict warnings as errors (our code
# only; system headers come in through SYSTEM include paths) and the sanitizers
# of the dev preset.
function(webfling_settings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  # No fused multiply-adds made from separate ones: GCC contracts a * b + c by
  # default wherever the CPU has FMA (every aarch64 phone, not baseline
  # x86-64), which rounds once instead of twice and moves the game's float
  # results away from the desktop's.
  target_compile_options(${target} PRIVATE -ffp-contract=off)
  # Off only for the fuzz build: another compiler warns of other things.
  if(WEBFLING_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC 12 at -O3 reports overlapping copies and overflows inside
  # std::string's own operator+ for "literal" + string (GCC bug 105651): false
  # alarms that would fail optimised builds of correct code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-stringop-overflow)
  endif()
  if(WEBFLING_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    # Clang 14 cannot emit coroutines with its function-type check ("Cannot
    # represent a difference across sections"); the fuzz build goes without it.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      target_compile_options(${target} PRIVATE -fno-sanitize=function)
    endif()
    get_target_property(kind ${target} TYPE)
    if(kind STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/SanitizerOptions.cpp)
    endif()
  endif()
endfunction()

# webfling_module(NAME SOURCES... DEPS ...): one engine or game module, one library.
function(webfling_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  webfling_settings(${name})
  webfling_shared_pch(${name} wf_pch_module "" <string> <vector> <memory> <functional> <map>)
endfunction()

# Every module parses the same standard headers, and every test GoogleTest's as
# well: one precompiled header per kind, built once and reused by every target
# of that kind. Per-target headers were half of each build folder (90 MB each)
# and a compile apiece. (glm stays out: engine/core/Math.h configures it before
# including it.) GCC accepts a header built without the targets' own -D macros
# as long as the header does not use them; clang (the fuzz build) does not, so
# there each target keeps its own.
function(webfling_shared_pch target base deps)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_precompile_headers(${target} PRIVATE ${ARGN})
    return()
  endif()
  if(NOT TARGET ${base})
    add_library(${base} STATIC ${PROJECT_SOURCE_DIR}/cmake/PchAnchor.cpp)
    target_link_libraries(${base} PRIVATE ${deps})
    webfling_settings(${base})
    target_precompile_headers(${base} PRIVATE ${ARGN})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${base})
endfunction()

# webfling_test(NAME SOURCES... DEPS ...): a GoogleTest program registered with CTest.
function(webfling_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Tests include shared helpers by path from the root (tests/...), also those
  # that link none of our modules.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE WEBFLING_ASSET_ROOT="${WEBFLING_ASSET_ROOT}"
    WEBFLING_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  webfling_settings(${name})
  webfling_shared_pch(${name} wf_pch_test GTest::gtest <gtest/gtest.h> <string> <vector> <memory> <functional> <map>)
  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/TestEnvironment.cpp)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# webfling_bench(NAME SOURCES... DEPS ...): a Google Benchmark program.
function(webfling_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE WEBFLING_ASSET_ROOT="${WEBFLING_ASSET_ROOT}")
  webfling_settings(${name})
endfunction()

# Adds each listed subdirectory. A folder is listed when it has code; a listed
# folder that is missing is an error, not a silent skip. WEBFLING_SKIP (a list
# of folder names) leaves some out, for a work-in-progress build of one part
# of the tree.
set(WEBFLING_SKIP "" CACHE STRING "Folders to leave out of the build")
function(webfling_add_subdirectories)
  foreach(dir ${ARGN})
    get_filename_component(leaf ${dir} NAME)
    if(leaf IN_LIST WEBFLING_SKIP)
      continue()
    endif()
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir} is listed but has no CMakeLists.txt")
    endif()
    add_subdirectory(${dir})
  endforeach()
endfunction()

# webfling_program_path(OUT TARGET): the path by which a test starts one of our
# programs (with std::system, popen or exec): the program itself, or in a
# cross build a script that starts it through the emulator, since the host
# cannot run it directly.
function(webfling_program_path out target)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(${out} "$<TARGET_FILE:${target}>" PARENT_SCOPE)
    return()
  endif()
  set(wrapper ${CMAKE_BINARY_DIR}/emulated/${target})
  get_property(made GLOBAL PROPERTY webfling_emulated_${target})
  if(NOT made)
    set_property(GLOBAL PROPERTY webfling_emulated_${target} TRUE)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "\" \"" emulator)
    file(GENERATE OUTPUT ${wrapper}
      CONTENT "#!/bin/sh\nexec \"${emulator}\" \"$<TARGET_FILE:${target}>\" \"$@\"\n"
      FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
  set(${out} ${wrapper} PARENT_SCOPE)
endfunction()

# SPDX-License-Identifier: GPL-3.0-or-later
# The fuzz build (SELTRA_BUILD_FUZZ): clang and its libFuzzer, and the
# address and undefined-behaviour sanitizers with coverage for libFuzzer in
# everything the project compiles from here on. The fuzz binaries
# themselves link libFuzzer (fuzz/CMakeLists.txt).
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR
    "SELTRA_BUILD_FUZZ needs clang and its libFuzzer, but the C++ compiler is "
    "${CMAKE_CXX_COMPILER_ID} (${CMAKE_CXX_COMPILER}). Configure a fresh build "
    "folder with -DCMAKE_CXX_COMPILER=clang++, or run scripts/fuzz.sh.")
endif()

include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer,address,undefined")
set(CMAKE_REQUIRED_LINK_OPTIONS "-fsanitize=fuzzer,address,undefined")
check_cxx_source_compiles([[
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *, size_t) { return 0; }
]] SELTRA_HAVE_LIBFUZZER)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(NOT SELTRA_HAVE_LIBFUZZER)
  message(FATAL_ERROR
    "SELTRA_BUILD_FUZZ: ${CMAKE_CXX_COMPILER} cannot link a libFuzzer binary "
    "with -fsanitize=fuzzer,address,undefined. On Debian 12 libFuzzer and the "
    "sanitizer runtimes come with the package libclang-rt-14-dev.")
endif()

# Undefined behaviour stops the input that met it, as a crash.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer -gline-tables-only)
add_link_options(-fsanitize=address,undefined)

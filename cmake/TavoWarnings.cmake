# Compiler flags every Tavo target shares: warnings, and the sanitizers when asked for.
add_library(tavo_options INTERFACE)
target_compile_options(tavo_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
# GCC 12 reports overlapping copies inside libstdc++'s string concatenation at -O2 and above
# that cannot happen (GCC bug 105329); the warning stays on for every other compiler.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(tavo_options INTERFACE -Wno-restrict)
endif()
if(TAVO_WERROR)
  target_compile_options(tavo_options INTERFACE -Werror)
endif()
if(TAVO_SANITIZE)
  target_compile_options(tavo_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(tavo_options INTERFACE -fsanitize=address,undefined)
endif()
if(TAVO_BUILD_FUZZ)
  # The library gets the fuzzer's coverage instrumentation; only the fuzz targets link libFuzzer.
  target_compile_options(tavo_options INTERFACE -fsanitize=fuzzer-no-link)
  target_link_options(tavo_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

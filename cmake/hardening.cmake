# The hardened builds: the whole program and its tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets under libFuzzer. Either halts on the first
# finding. The arithmetic flags of the normal build stay as they are.
option(VELMORA_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VELMORA_FUZZ "Build the fuzz targets with libFuzzer (needs clang)" OFF)

# float-cast-overflow: a float converted to an integer it does not fit (not in gcc's "undefined").
set(VELMORA_SANITIZERS -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)

if(VELMORA_SANITIZE OR VELMORA_FUZZ)
  add_compile_options(${VELMORA_SANITIZERS} -fno-omit-frame-pointer)
  add_link_options(${VELMORA_SANITIZERS})
  # Bounds checks on std::array and std::span subscripts: a write past the screen's pixels lands
  # inside the screen model itself, where AddressSanitizer alone cannot see it.
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()

if(VELMORA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VELMORA_FUZZ needs clang, e.g. -DCMAKE_CXX_COMPILER=clang++-14")
  endif()
  # Coverage feedback for libFuzzer in every library; the fuzz targets link libFuzzer itself.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

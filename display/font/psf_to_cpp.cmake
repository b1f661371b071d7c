# Turns an 8 x 8 console font (PSF version 1, gzip-compressed) into the C++ source of the glyph
# table that text on the 256-colour screen is drawn with.
#
#   cmake -DINPUT=font.psf.gz -DOUTPUT=text_font_glyphs.cpp -P psf_to_cpp.cmake
#
# The first 256 glyphs become the table, byte code n drawn with glyph n; each glyph is eight rows,
# top to bottom, the leftmost pixel in the high bit.
cmake_minimum_required(VERSION 3.25)

get_filename_component(unpacked "${OUTPUT}.psf" ABSOLUTE)
execute_process(COMMAND gzip -dc "${INPUT}" OUTPUT_FILE "${unpacked}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot unpack the console font ${INPUT}")
endif()
file(READ "${unpacked}" hex HEX)
file(REMOVE "${unpacked}")

string(SUBSTRING "${hex}" 0 4 magic)
string(SUBSTRING "${hex}" 6 2 height)
if(NOT magic STREQUAL "3604" OR NOT height STREQUAL "08")
  message(FATAL_ERROR "${INPUT} is not an 8-pixel-high PSF1 console font")
endif()
string(LENGTH "${hex}" length)
if(length LESS 4104)  # the 4-byte header and 256 glyphs of 8 bytes, two hex digits a byte
  message(FATAL_ERROR "${INPUT} holds fewer than 256 glyphs")
endif()

set(rows "")
foreach(glyph RANGE 255)
  math(EXPR start "8 + ${glyph} * 16")
  string(SUBSTRING "${hex}" ${start} 16 bytes)
  string(REGEX REPLACE "(..)" "0x\\1, " bytes "${bytes}")
  string(REGEX REPLACE ", $" "" bytes "${bytes}")
  string(APPEND rows "    {{${bytes}}},\n")
endforeach()

get_filename_component(font_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
"// Generated at build time from the console font ${font_name}; do not edit.
#include \"display/text_font.h\"

namespace velmora {

const std::array<Glyph, 256>& textFont() {
  static constexpr std::array<Glyph, 256> kGlyphs{{
${rows}  }};
  return kGlyphs;
}

}  // namespace velmora
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")

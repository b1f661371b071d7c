# Writes a file's bytes as a C++ array: cmake -DINPUT=FILE -DOUTPUT=SOURCE -DNAME=IDENTIFIER
# -DHEADER=INCLUDE -P embed_bytes.cmake. The source defines `const unsigned char velmora::NAME[]`,
# declared in HEADER.
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "(..)" "0x\\1," bytes "${hex}")
file(WRITE ${OUTPUT} "// Made from ${INPUT} at build time.\n#include \"${HEADER}\"\n\n"
  "namespace velmora {\nconst unsigned char ${NAME}[] = {\n${bytes}};\n}  // namespace velmora\n")

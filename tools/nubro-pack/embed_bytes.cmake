# SPDX-License-Identifier: MIT
# cmake -DINPUT=FILE -DOUTPUT=FILE.cpp -DNAME=kBytes -DSIZE_NAME=kSize -DSIZE=N -P embed_bytes.cmake
# Writes FILE as C++: `const uint8_t NAME[]` with its bytes and
# `const size_t SIZE_NAME`, its length; fails when the file is not N bytes.
file(SIZE "${INPUT}" size)
if(NOT size EQUAL SIZE)
    message(FATAL_ERROR "${INPUT} is ${size} bytes; the program slot takes exactly ${SIZE}")
endif()
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
    "// Generated from ${INPUT} by embed_bytes.cmake; do not edit.\n"
    "#include <cstddef>\n#include <cstdint>\n\n"
    "extern const uint8_t ${NAME}[];\nextern const size_t ${SIZE_NAME};\n"
    "const uint8_t ${NAME}[] = {\n    ${bytes}\n};\n"
    "const size_t ${SIZE_NAME} = sizeof ${NAME};\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")

# Writes the phone page's bytes as a C++ array: cmake -DINPUT=page.html -DOUTPUT=page.cpp -P this.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.new"
  "// Made by the build from net/phone_page.html; do not edit.\n#include <cstddef>\n\nnamespace rasterbok {\n"
  "extern const unsigned char PhonePageBytes[];\nextern const std::size_t PhonePageSize;\n"
  "const unsigned char PhonePageBytes[] = {\n${bytes}0};\nconst std::size_t PhonePageSize = ${size};\n}  // namespace rasterbok\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")

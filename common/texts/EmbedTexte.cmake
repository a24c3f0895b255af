# Build step: writes the UI text table (IN, UTF-8) as a C++ source (OUT) that
# defines kavro::texts::detail::texteTsv(). Every byte is written as a hex
# escape, in chunks, so that no single string literal grows too long.
file(READ "${IN}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
string(LENGTH "${escaped}" escapedLength)
set(body "")
set(pos 0)
set(chunkChars 16000)
while(pos LESS escapedLength)
  string(SUBSTRING "${escaped}" ${pos} ${chunkChars} chunk)
  string(LENGTH "${chunk}" chunkLength)
  math(EXPR chunkBytes "${chunkLength} / 4")
  string(APPEND body "      std::string_view(\"${chunk}\", ${chunkBytes}),\n")
  math(EXPR pos "${pos} + ${chunkChars}")
endwhile()
file(WRITE "${OUT}.tmp"
"// Generated from Texte.tsv at build time; do not edit.\n"
"#include <string>\n#include <string_view>\n\n"
"namespace kavro::texts::detail {\n\n"
"const std::string& texteTsv()\n{\n"
"    static const std::string all = [] {\n"
"        static const std::string_view teile[] = {\n${body}        };\n"
"        std::string s;\n"
"        for (std::string_view t : teile)\n"
"            s.append(t);\n"
"        return s;\n"
"    }();\n"
"    return all;\n}\n\n}  // namespace kavro::texts::detail\n")
file(RENAME "${OUT}.tmp" "${OUT}")

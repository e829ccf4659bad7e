// Writes the page's table of code page 852, the characters of its bytes
// 128 to 255, as a JavaScript module: the frame's own table, so that the
// terminal of the page shows every byte as the programs' texts were written.
//   codepage_table OUTPUT.js
#include <cstdio>

#include "numbers/codepage.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: codepage_table OUTPUT.js\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fputs(
      "// Made by the build from the programs' table (numbers/codepage.h): the\n"
      "// characters of code page 852's bytes 128 to 255, in order.\n"
      "export const CP852_HIGH = '",
      out);
  for (char16_t c : numbers::cp852_high) std::fprintf(out, "\\u%04X", static_cast<unsigned>(c));
  std::fputs("';\n", out);
  return std::fclose(out) == 0 ? 0 : 1;
}

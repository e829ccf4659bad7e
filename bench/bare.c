/* The floor of a whole run, for the start benchmark: a bare C program that
 * reads its standard input in 128-byte blocks to the end, writes one line
 * and, given a file name, creates that file with 1 KiB in it. It is linked
 * as the programs are (bench/CMakeLists.txt): the C++ runtime and libm are
 * loaded at its start, though it uses neither.
 *   bare [FILE] */
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  char block[128];
  ssize_t got;
  while ((got = read(0, block, sizeof block)) > 0) {
  }
  if (got < 0) return 1;
  static const char line[] = "bare\r\n";
  if (write(1, line, sizeof line - 1) != (ssize_t)(sizeof line - 1)) return 1;
  if (argc > 1) {
    char kib[1024];
    memset(kib, 'x', sizeof kib);
    int fd = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, kib, sizeof kib) != (ssize_t)sizeof kib || close(fd) != 0) return 1;
  }
  return 0;
}

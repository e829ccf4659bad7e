// peak_memory <file> <executable> <argv0>: runs the executable as its
// child, started by the name argv0, and writes the child's peak resident
// memory in kilobytes to <file>; then ends as the child ended.
//
// A child's peak memory (ru_maxrss) includes the memory of the process it
// was forked from, so a test runner that holds much would hide what the
// program itself takes. This small process stands between them.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: peak_memory <file> <executable> <argv0>\n");
    return 126;
  }
  pid_t pid = ::fork();
  if (pid < 0) return 126;
  if (pid == 0) {
    char* args[] = {argv[3], nullptr};
    ::execv(argv[2], args);
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0)
    if (errno != EINTR) return 126;
  if (std::FILE* out = std::fopen(argv[1], "w")) {
    std::fprintf(out, "%ld\n", usage.ru_maxrss);
    std::fclose(out);
  }
  if (WIFSIGNALED(status)) {
    ::signal(WTERMSIG(status), SIG_DFL);
    ::raise(WTERMSIG(status));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 126;
}

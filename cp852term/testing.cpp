/*
 * Starts programs on a pseudo-terminal or on pipes and judges them from outside, by their /proc
 * entries, their wait statuses and the text they write. States, parents, pending signals and
 * system calls are parsed from what read_proc returns, where an empty text stands for a process
 * that is gone. Waits look again at short intervals until a steady-clock deadline. The
 * environments given to children are built on environment_with, so the locale of the machine
 * running the tests does not reach them by default.
 */
#include "cp852term/testing.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace launcher_test {

std::vector<std::string> environment_with(const std::vector<std::string>& locale) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string_view v = *e;
    // The old locale settings go before the new ones are added, since a name left in twice would
    // make the result depend on which entry a program reads first. The prefix LC_ covers LC_ALL
    // and every category.
    if (!v.starts_with("LANG=") && !v.starts_with("LC_") && !v.starts_with("LANGUAGE=") && !v.starts_with("LOCPATH="))
      env.emplace_back(v);
  }
  env.insert(env.end(), locale.begin(), locale.end());
  return env;
}

// (Read with plain reads: a process that ends meanwhile makes a read fail.)
std::string read_proc(pid_t pid, const char* file) {
  std::string text;
  int fd = ::open(("/proc/" + std::to_string(pid) + "/" + file).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[512];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  // A failed read drops the part already gathered, so callers parse a text read to its end or
  // none.
  return n < 0 ? std::string() : text;
}

namespace {

// The process's state letter (R, S, T, Z...), or 0 when it is gone.
char state_of(pid_t pid) {
  std::string stat = read_proc(pid, "stat");
  // The command name stands in parentheses and may itself hold spaces or a ')', so fields are
  // counted from the last one: in "42 (a) b) S 7" the state is two characters after it.
  std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? '\0' : stat[close + 2];
}

}  // namespace

pid_t parent_of(pid_t pid) {
  std::string stat = read_proc(pid, "stat");
  std::size_t close = stat.rfind(')');
  // In ") S 17" the parent's number starts four characters after the ')'. The bound lets that
  // position be the terminating null at most, where atoi gives 0.
  if (close == std::string::npos || close + 4 > stat.size()) return -1;
  return static_cast<pid_t>(std::atoi(stat.c_str() + close + 4));  // ") S <ppid>"
}

// A zombie keeps its /proc entry until its parent waits for it, so a missing entry alone would not
// show that it has ended.
bool gone(pid_t pid) {
  const char state = state_of(pid);
  return state == '\0' || state == 'Z';
}

// Linux shows a tracer's stop as a small 't', which does not count here.
bool stopped(pid_t pid) { return state_of(pid) == 'T'; }

bool pending(pid_t pid, int number) {
  const std::string status = read_proc(pid, "status");
  // SigPnd holds the signals sent to the thread, ShdPnd those sent to the whole process; a signal
  // may wait in either. The leading line break ties the match to the start of a line.
  for (const char* field : {"\nSigPnd:", "\nShdPnd:"}) {
    std::size_t at = status.find(field);
    // The mask is hexadecimal with signal n at bit n - 1: for SIGINT (2) the mask 2 shifted right
    // by 1 leaves 1.
    if (at != std::string::npos &&
        std::strtoull(status.c_str() + at + std::strlen(field), nullptr, 16) >> (number - 1) & 1)
      return true;
  }
  return false;
}

bool waits_in(pid_t pid, long number) {
  const std::string call = read_proc(pid, "syscall");  // "<number> <arguments...>", or "running"
  // The space after the number keeps call 6 from matching 61.
  return !call.empty() && call.starts_with(std::to_string(number) + " ");
}

bool has_descriptor(pid_t pid, int fd) {
  std::error_code error;
  // The link itself is looked at, not its target, so a pipe or socket, whose target names no file,
  // counts as open too. With the error argument a vanished process gives false instead of an
  // exception.
  return fs::is_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error);
}

pid_t child_of(pid_t parent, std::string_view name) {
  const auto deadline = Clock::now() + 5s;
  while (Clock::now() < deadline) {
    if (DIR* proc = ::opendir("/proc")) {
      pid_t found = -1;
      while (dirent* entry = ::readdir(proc)) {
        pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        // Names that are not numbers become 0 and are passed over. The comm text ends in a line
        // break and the kernel cuts it to 15 characters, so a longer name never matches. Of
        // several matching children the last one listed is taken.
        if (pid > 0 && parent_of(pid) == parent && (name.empty() || read_proc(pid, "comm") == std::string(name) + "\n"))
          found = pid;
      }
      ::closedir(proc);
      if (found > 0) return found;
    }
    std::this_thread::sleep_for(10ms);
  }
  return -1;
}

std::optional<winsize> window_of(pid_t program) {
  std::error_code error;
  fs::path terminal = fs::read_symlink("/proc/" + std::to_string(program) + "/fd/1", error);
  // O_NOCTTY keeps the opened terminal from becoming this process's controlling terminal.
  int fd = error ? -1 : ::open(terminal.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  winsize size{};
  bool read = ::ioctl(fd, TIOCGWINSZ, &size) == 0;
  ::close(fd);
  return read ? std::optional<winsize>(size) : std::nullopt;
}

bool becomes(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // The condition comes before the clock, so it is tried at least once, even with a zero
    // timeout, and once more after the last sleep.
    if (condition()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
}

bool raw(const termios& modes) { return !(modes.c_lflag & (ICANON | ECHO | ISIG)); }

std::string exited(int code) { return "exit " + std::to_string(code); }

std::string killed_by(int number) { return "signal " + std::to_string(number) + " (" + ::strsignal(number) + ")"; }

// On Linux status 256 gives "exit 1" and status 2 gives "signal 2 (Interrupt)". A stop is neither
// an exit nor a death by signal and comes out as its bare number.
std::string ending(int status) {
  if (WIFEXITED(status)) return exited(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return killed_by(WTERMSIG(status));
  return "wait status " + std::to_string(status);
}

// The setting belongs to the process and outlasts this object.
Subreaper::Subreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }

bool Subreaper::left_behind(pid_t program) {
  int status = 0;
  // An orphan becomes this process's child only when its parent has ended, so the launcher must be
  // gone before this is asked; until then waitpid fails and the answer is false.
  pid_t got = ::waitpid(program, &status, WNOHANG);
  if (got < 0) return false;  // not this process's: the launcher has waited for it
  if (got == 0) {
    ::kill(program, SIGKILL);
    ::waitpid(program, &status, 0);
  }
  return true;
}

bool can_trace() {
  pid_t pid = ::fork();
  // The attempt is made in a child that ends at once, so this process's own tracing state stays
  // untouched; _exit skips the exit handlers and buffers copied from the parent.
  if (pid == 0) ::_exit(::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0 ? 0 : 1);
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<int> next_stop(pid_t pid) {
  const auto deadline = Clock::now() + 10s;
  do {
    int status = 0;
    // WNOHANG lets the deadline hold, and __WALL takes in children of every clone type. An exit or
    // a death is returned just like a stop, so the caller must tell them apart.
    pid_t got = ::waitpid(pid, &status, WNOHANG | __WALL);
    if (got == pid) return status;
    if (got < 0 && errno != EINTR) return std::nullopt;
    std::this_thread::sleep_for(1ms);
  } while (Clock::now() < deadline);
  return std::nullopt;
}

void* ptrace_data(long value) { return reinterpret_cast<void*>(value); }

// Each default stands on its own: another executable alone keeps the usual argv, and a given argv
// leaves start.program unused.
UserTerminal::UserTerminal(const fs::path& folder, const Start& start)
    : support::Terminal({.executable = start.executable.value_or(LAUNCHER_PATH),
                         .argv = start.argv.value_or(std::vector<std::string>{"cp852term", start.program}),
                         .folder = folder,
                         .environment = start.environment.value_or(environment_with()),
                         .size = start.size,
                         .utf8 = true,
                         .input = start.input,
                         .error = start.error,
                         .traced = start.traced}) {}

namespace {

std::vector<std::string> shell_environment() {
  std::vector<std::string> env;
  for (const std::string& v : environment_with())
    if (!v.starts_with("PS1=") && !v.starts_with("PROMPT_COMMAND=") && !v.starts_with("HISTFILE=")) env.push_back(v);
  // The fixed prompt is what run waits for; the empty PROMPT_COMMAND runs nothing before it, and
  // the empty HISTFILE saves no history.
  env.insert(env.end(), {std::string("PS1=") + Shell::prompt, "PROMPT_COMMAND=", "HISTFILE="});
  return env;
}

}  // namespace

Shell::Shell(const fs::path& folder)
    : support::Terminal({.executable = "/bin/bash",
                         .argv = {"bash", "--norc", "--noprofile", "--noediting", "-i"},
                         .folder = folder,
                         .environment = shell_environment(),
                         .size = winsize{24, 80, 0, 0},
                         .utf8 = true}) {}

bool Shell::run(const std::string& command) {
  if (!wait_for(prompt)) return false;
  type(command + "\r");
  return true;
}

int Shell::last_status() {
  // The answer's line, not the command's echo.
  const std::string answer = "\r\nstatus=";
  // The second wait is for the end of the answer's line: without it "status=12" could be read when
  // only "status=1" has arrived.
  if (!run("echo status=$?") || !wait_for(answer) || !wait_for("\r\n")) return -1;
  return std::atoi(shown().c_str() + shown().rfind(answer) + answer.size());
}

std::string launcher_word(const fs::path& launcher) {
  std::string word = "'";
  word.append(launcher.string()).append("'");
  return word;
}

// The program is added unquoted, so the shell splits it and it may carry arguments or
// redirections.
std::string launch_command(std::string_view program) {
  std::string command = launcher_word();
  command.append(" ").append(program);
  return command;
}

// The first answer is typed without a wait, so the caller must have seen its question. A failed
// EXPECT_SHOWN leaves only this function, and the caller goes on.
void answer_up_to_the_end(support::Terminal& terminal) {
  terminal.type("13\r");
  EXPECT_SHOWN(terminal, "m (<2*10^9) := ");
  terminal.type("7\r");
  EXPECT_SHOWN(terminal, "ENTER -> ");
  terminal.type("\r");
  EXPECT_SHOWN(terminal, " Köszönöm a munkát! Nyomjon Enter -t ! ");
}

Outcome run_plain(const char* executable, std::vector<std::string> argv, const std::string& input,
                  const char* output_file, int folder_fd) {
  support::TempFolder folder("cp852term");
  support::write_file(folder.path() / "input", input);
  // Input comes from a file, so nobody has to feed a pipe while the output is being read.
  int in = ::open((folder.path() / "input").c_str(), O_RDONLY);
  int out[2], err[2];
  if (in < 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return {};
  support::ExecStrings args(std::move(argv));
  support::ExecStrings env(environment_with());
  std::string dir = folder.path().string();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in, 0);
    ::dup2(out[1], 1);
    // Opened without O_CREAT, so the file must exist; a relative path counts from the test's
    // folder, as the change of folder comes later.
    if (output_file) ::dup2(::open(output_file, O_WRONLY), 1);
    ::dup2(err[1], 2);
    ::close(out[0]);
    ::close(err[0]);
    if ((folder_fd >= 0 ? ::fchdir(folder_fd) : ::chdir(dir.c_str())) == 0) ::execve(executable, args.get(), env.get());
    ::_exit(127);
  }
  ::close(in);
  ::close(out[1]);
  ::close(err[1]);
  Outcome outcome;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&outcome.out, &outcome.err};
  const auto deadline = Clock::now() + 10s;
  // Pipes not yet at their end. The end arrives only once every write end is closed, which is why
  // the parent closed its own copies above.
  int open = 2;
  while (open > 0 && Clock::now() < deadline) {
    if (::poll(fds, 2, 100) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A pipe that ends with nothing left to read reports POLLHUP without POLLIN; ignoring it
      // would keep the loop going until the deadline.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  // Past the deadline the program is killed so that the wait below returns; its status then tells
  // of signal 9.
  if (open > 0) ::kill(pid, SIGKILL);
  for (pollfd& p : fds)
    if (p.fd >= 0) ::close(p.fd);
  ::waitpid(pid, &outcome.status, 0);
  return outcome;
}

Installation::Installation(bool with_program) {
  fs::create_directories(bin());
  fs::copy_file(LAUNCHER_PATH, launcher());
  // The link's target is relative, so it resolves within bin.
  fs::create_symlink("cp852term", bin() / "sqmult");
  if (!with_program) return;
  fs::create_directories(program().parent_path());
  fs::copy_file(SQMULT_PATH, program());
}

void Installation::program_script(std::string_view text) {
  fs::create_directories(program().parent_path());
  // Removing the old program first gives the script a file of its own; where none was installed
  // this does nothing.
  fs::remove(program());
  support::write_file(program(), text);
  fs::permissions(program(), fs::perms::owner_all);
}

}  // namespace launcher_test

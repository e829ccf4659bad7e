#include "cp852term/signals.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "cp852term/launch.h"

namespace cp852term {

namespace {

int signal_pipe[2] = {-1, -1};
void (*last_resort_call)() = nullptr;
sigset_t taken;  // the signals given a handler
sigset_t mask_before_fork;

// Whether the signal, at its default, ends a process; SIGKILL and SIGSTOP
// cannot be taken at all.
bool ends_a_process(int number) {
  switch (number) {
    case SIGKILL:
    case SIGSTOP:
    case SIGCHLD:
    case SIGCONT:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGURG:
    case SIGWINCH: return false;
    default: return true;
  }
}

// A fault of the launcher's own: the kernel's signal for an instruction that
// failed, which comes again as soon as the handler returns, or abort().
bool own_fault(int number, const siginfo_t* info) {
  switch (number) {
    case SIGSEGV:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGTRAP:
    case SIGSYS: return info->si_code > 0;
    case SIGABRT: return info->si_code <= 0 && info->si_pid == ::getpid();
    default: return false;
  }
}

void set_default(int number) {
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  ::sigaction(number, &plain, nullptr);
}

// The launcher's own signals that only interrupt the call they come in:
// the tick of its timer (SIGALRM from the kernel), and a write of its own
// that found no reader (which fails with EPIPE).
bool interrupts_only(int number, const siginfo_t* info) {
  return (number == SIGALRM && info->si_code == SI_KERNEL) ||
         (number == SIGPIPE && info->si_code == SI_USER && info->si_pid == ::getpid());
}

void on_signal(int number, siginfo_t* info, void*) {
  const int saved = errno;
  if (own_fault(number, info)) {
    if (last_resort_call) last_resort_call();
    set_default(number);  // the fault, or abort's second try, ends the launcher now
  } else if (!interrupts_only(number, info)) {
    const unsigned char byte = static_cast<unsigned char>(number);
    if (::write(signal_pipe[1], &byte, 1) < 0) {
      // the pipe is full: the main loop has signals enough to read
    }
  }
  errno = saved;
}

void take_to_pipe(int number) {
  struct sigaction action {};
  action.sa_sigaction = on_signal;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  // Numbers the C library keeps for itself (between the standard and the
  // real-time signals) are refused, and stay as they are.
  if (::sigaction(number, &action, nullptr) == 0) sigaddset(&taken, number);
}

}  // namespace

bool catch_signals(bool job_control, void (*last_resort)()) {
  if (::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    say_error(std::string("cannot make a pipe: ") + std::strerror(errno));
    return false;
  }
  keep_off_standard_streams(signal_pipe[0]);
  keep_off_standard_streams(signal_pipe[1]);
  last_resort_call = last_resort;
  sigemptyset(&taken);
  for (int number = 1; number <= SIGRTMAX; ++number)
    if (ends_a_process(number)) take_to_pipe(number);
  take_to_pipe(SIGCHLD);
  take_to_pipe(SIGWINCH);
  if (job_control) {
    take_to_pipe(SIGTSTP);
    take_to_pipe(SIGCONT);
  }
  return true;
}

int signal_fd() { return signal_pipe[0]; }

int next_signal() {
  unsigned char byte = 0;
  return ::read(signal_pipe[0], &byte, 1) == 1 ? byte : 0;
}

pid_t fork_holding_signals() {
  sigset_t all;
  sigfillset(&all);
  ::sigprocmask(SIG_SETMASK, &all, &mask_before_fork);
  const pid_t pid = ::fork();
  if (pid != 0) ::sigprocmask(SIG_SETMASK, &mask_before_fork, nullptr);
  return pid;
}

void default_signals() {
  for (int number = 1; number <= SIGRTMAX; ++number)
    if (sigismember(&taken, number) == 1) set_default(number);
  ::sigprocmask(SIG_SETMASK, &mask_before_fork, nullptr);
}

void end_by_signal(int number, bool whole_job) {
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  ::prctl(PR_SET_DUMPABLE, 0);
  set_default(number);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, number);
  ::sigprocmask(SIG_UNBLOCK, &just, nullptr);
  if (!whole_job || ::kill(0, number) != 0) ::raise(number);
  ::_exit(128 + number);  // not reached: every signal taken here ends a process
}

}  // namespace cp852term

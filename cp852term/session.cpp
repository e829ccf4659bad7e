// The program gets a pseudo-terminal of its own, with the ordinary line
// editing of a terminal in 8-bit mode; the launcher puts the user's terminal
// in raw mode and carries the bytes across, one event at a time: a signal,
// the program's output, the keys typed. Under a shell's job control it
// behaves as a full-screen program does: stopped, it gives the terminal
// back in the user's modes; continued, it takes raw mode again.
#include "cp852term/session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "cp852term/charset.h"
#include "cp852term/launch.h"
#include "cp852term/signals.h"

namespace cp852term {

namespace {

// The user's terminal: the modes it has for the shell, when standard input
// is a terminal, and whether the launcher has it in raw mode now. The modes
// are put back on every way out and while the launcher is stopped.
std::optional<termios> user_modes;
bool in_raw_mode = false;

// At once, not after the output has drained: a terminal that has stopped
// taking output would keep the launcher waiting. (The output already
// written has been processed under the modes it was written in.)
void restore_terminal() {
  if (in_raw_mode && user_modes) {
    while (::tcsetattr(0, TCSANOW, &*user_modes) != 0 && errno == EINTR) {
    }
  }
  in_raw_mode = false;
}

// The program's terminal: the user's own keys and settings, with the line
// editing of an 8-bit terminal. Without IUTF8, Backspace takes back one byte,
// one whole letter of code page 852; echo and Ctrl+C, Ctrl+\, Ctrl+D work as
// usual. Ctrl+Z is no suspend key here: the programs read its byte 26 as the
// end of input, and a program stopped on a terminal nobody else watches
// would never go on.
void line_editing(termios& t) {
  t.c_iflag |= ICRNL;
  t.c_iflag &= ~static_cast<tcflag_t>(INLCR | IGNCR | ISTRIP | IUTF8);
  t.c_oflag |= OPOST | ONLCR;
  t.c_oflag &= ~static_cast<tcflag_t>(OCRNL | ONOCR | ONLRET);
  t.c_cflag = (t.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8 | CREAD;
  t.c_lflag |= ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN;
  t.c_lflag &= ~static_cast<tcflag_t>(ECHONL | NOFLSH | TOSTOP);
  t.c_cc[VSUSP] = _POSIX_VDISABLE;
  if (t.c_cc[VERASE] == _POSIX_VDISABLE) t.c_cc[VERASE] = 0x7F;  // Backspace always erases
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}

// The user's modes made raw: every key is passed on as it comes.
termios raw_modes(const termios& typed) {
  termios raw = typed;
  ::cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

bool window_size(winsize& size) { return ::ioctl(1, TIOCGWINSZ, &size) == 0 || ::ioctl(0, TIOCGWINSZ, &size) == 0; }

// How much of the line the screen's cursor stands in is kept, to be shown
// again after a stop.
constexpr std::size_t line_kept = 4096;

class Session {
 public:
  // `typed`: the modes of the user's terminal on standard input, when it is
  // one; its keys then go to the program.
  Session(const Command& command, const std::optional<termios>& typed, const std::string& codeset)
      : command_(command), typed_(typed), show_(codeset), type_(codeset, erase_key(typed)) {}

  // SIGTTIN and SIGTTOU keep their default: in the background, a call that
  // needs the terminal stops the launcher until the shell brings it to the
  // foreground.
  int run() {
    int slave = open_program_terminal();
    if (slave < 0 || !catch_signals(true, restore_terminal)) return exit_failure;
    keep_off_standard_streams(slave);
    // The user's terminal first: started in the background, the launcher
    // waits for the foreground here, before the program starts.
    if (typed_) take_raw_mode();
    if (end_signal_ != 0) end(end_signal_);
    // The new process takes a signal that comes early only once it has a
    // session of its own and the signals' defaults.
    child_ = fork_holding_signals();
    if (child_ == 0) start_program(slave);
    if (child_ < 0) {
      say_error(std::string("cannot start a process: ") + std::strerror(errno));
      restore_terminal();
      return exit_failure;
    }
    ::close(slave);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    return carry();
  }

 private:
  // The pseudo-terminal, of the user's window size, with the line editing
  // set on its program's side; that side's descriptor, or -1.
  int open_program_terminal() {
    winsize size{};
    const bool sized = window_size(size);
    int slave = -1;
    if (::openpty(&master_, &slave, nullptr, nullptr, sized ? &size : nullptr) != 0) {
      say_error(std::string("cannot open a pseudo-terminal: ") + std::strerror(errno));
      return -1;
    }
    keep_off_standard_streams(master_);
    termios modes = typed_.value_or(termios{});
    if (!typed_) ::tcgetattr(slave, &modes);  // no keys to carry: the usual settings
    line_editing(modes);
    ::tcsetattr(slave, TCSANOW, &modes);
    return slave;
  }

  // In the new process: the pseudo-terminal becomes its controlling
  // terminal and takes the place of each standard stream that is a
  // terminal; a stream that is not one (input from a file) stays the
  // program's own. Then the signals are at their defaults, and one that
  // came meanwhile has its effect now.
  [[noreturn]] void start_program(int slave) {
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    if (typed_) ::dup2(slave, 0);
    ::dup2(slave, 1);
    if (::isatty(2)) ::dup2(slave, 2);
    if (slave > 2) ::close(slave);
    ::close(master_);
    default_signals();
    ::_exit(exec_program(command_));
  }

  // Puts the user's terminal in raw mode. In the background the call stops
  // the launcher (SIGTTOU) until the shell brings it to the foreground; the
  // signal that continues it interrupts the call, which is made again. A
  // signal that ends the run ends the wait.
  void take_raw_mode() {
    const termios raw = raw_modes(*user_modes);
    while (::tcsetattr(0, TCSANOW, &raw) != 0) {
      if (errno != EINTR) return;  // no terminal left to set: the keys tell
      take_signals();
      if (end_signal_ != 0) return;
    }
    in_raw_mode = true;
  }

  // A stop asked for from outside (kill -TSTP, or the shell; Ctrl+Z is a
  // key for the program here): the user's terminal is given back in its
  // modes and the launcher stops, as a job of the shell does. Continued (fg),
  // it takes the terminal again; told to end while it was stopped (kill %1
  // sends SIGTERM, then SIGCONT), it leaves the terminal to the shell.
  void follow_job_control() {
    if (stop_asked_) {
      stop_asked_ = false;
      stop();
      continued_ = true;
      take_signals();
      if (end_signal_ != 0) return;
    }
    if (continued_) {
      continued_ = false;
      take_terminal_again();
    }
  }

  // SIGTSTP at its default stops the launcher alone, not the program, which
  // has a session of its own; a process group that no shell is left to
  // continue is not stopped, and goes on at once. Meanwhile the terminal is
  // the shell's, which writes its lines there.
  void stop() {
    restore_terminal();
    at_line_start_ = true;
    struct sigaction plain {}, caught {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(SIGTSTP, &plain, &caught);
    ::raise(SIGTSTP);
    ::sigaction(SIGTSTP, &caught, nullptr);
  }

  // After a stop the shell has the terminal in its modes, which the user may
  // have changed meanwhile, and the window may have another size; the line
  // the program's cursor stood in is shown again, with what was typed in it
  // so far. (After a stop that the launcher did not see, SIGSTOP, the modes
  // it knows still stand.)
  void take_terminal_again() {
    if (typed_) {
      termios modes{};
      if (!in_raw_mode && ::tcgetattr(0, &modes) == 0) user_modes = modes;
      take_raw_mode();
      if (end_signal_ != 0) return;
    }
    pass_window_size();
    if (line_known_ && !line_.empty() && to_terminal("\r" + line_)) at_line_start_ = false;
  }

  void pass_window_size() {
    winsize size{};
    if (window_size(size)) ::ioctl(master_, TIOCSWINSZ, &size);
  }

  // Carries the bytes both ways until the program has ended, or a signal
  // has told the launcher to end.
  int carry() {
    while (end_signal_ == 0)
      if (!carry_round()) return wait_for_program();
    end(end_signal_);
  }

  // Waits for the next events and takes them: the signals first; then,
  // unless one of them ends the run, the program's output, what was typed
  // for the program, and the keys. False once the program's side of the
  // terminal is closed, or once the program has ended and has written
  // nothing more for a moment.
  bool carry_round() {
    pollfd fds[3] = {{signal_fd(), POLLIN, 0},
                     {master_, static_cast<short>(POLLIN | (to_program_.empty() ? 0 : POLLOUT)), 0},
                     {0, POLLIN, 0}};
    // Keys wait while the program does not take what was typed before.
    const nfds_t count = typed_ && to_program_.size() < 4096 ? 3 : 2;
    // Once the program has ended, what it wrote last is still shown. An Esc
    // that ended the keys read waits a moment for the rest of its sequence.
    const bool escape_waits = count == 3 && type_.awaits_sequence();
    const int n = ::poll(fds, count, reaped_ ? 200 : escape_waits ? InputConverter::sequence_wait_ms : -1);
    if (n < 0 && errno == EINTR) return true;
    if (n == 0 && !reaped_) {
      type_.pause();  // the Esc was Esc alone
      return true;
    }
    if (n <= 0) return false;

    if (fds[0].revents & POLLIN) take_signals();
    if (end_signal_ != 0) return true;
    follow_job_control();
    if (end_signal_ != 0) return true;
    if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) && !from_program()) return false;
    if (end_signal_ != 0) return true;  // what the program wrote could not all be shown
    if ((fds[1].revents & POLLOUT) && !to_program_.empty()) to_program();
    if (count == 3 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) from_keyboard();
    return true;
  }

  // What the program wrote, shown on the user's terminal. False once the
  // program's side of the terminal is closed (EIO).
  bool from_program() {
    char buffer[4096];
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got > 0) {
      if (!show(std::string_view(buffer, static_cast<std::size_t>(got))) && end_signal_ == 0)
        end_signal_ = SIGHUP;  // the user's terminal is gone
      return true;
    }
    return got < 0 && (errno == EAGAIN || errno == EINTR);
  }

  // What was typed, as much of it as the program's terminal takes now.
  void to_program() {
    const ssize_t put = ::write(master_, to_program_.data(), to_program_.size());
    if (put > 0) to_program_.erase(0, static_cast<std::size_t>(put));
  }

  // The keys typed, in code page 852, to go to the program. The interrupt
  // and quit keys are noted: the program's terminal signals the program,
  // and the launcher passes the signal on to the job it belongs to.
  void from_keyboard() {
    char buffer[1024];
    const ssize_t got = ::read(0, buffer, sizeof buffer);
    if (got > 0) {
      const std::string keys = type_(std::string_view(buffer, static_cast<std::size_t>(got)));
      for (const auto& [key, number] : {std::pair{VINTR, SIGINT}, {VQUIT, SIGQUIT}})
        if (typed_->c_cc[key] != _POSIX_VDISABLE && keys.find(static_cast<char>(typed_->c_cc[key])) != keys.npos)
          typed_signal_ = number;
      to_program_ += keys;
    } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
      end_signal_ = SIGHUP;  // the user's terminal is gone
    }
  }

  // The program's side of the terminal is closed: the program's end, unless
  // a signal ends the launcher first. The launcher ends as the program did:
  // with its exit code, or by the signal that ended it. A signal that the
  // user typed (Ctrl+C) ends the whole job, as on a terminal without the
  // launcher: a script that runs the program stops there.
  int wait_for_program() {
    while (!reaped_) {
      if (::waitpid(child_, &status_, 0) == child_) {
        reaped_ = true;
      } else if (errno != EINTR) {
        break;
      } else {
        take_signals();
        if (end_signal_ == 0) follow_job_control();
        if (end_signal_ != 0) end(end_signal_);
      }
    }
    finish();
    if (end_signal_ != 0) end_by_signal(end_signal_);  // told to end while it said its last words
    if (WIFSIGNALED(status_)) end_by_signal(WTERMSIG(status_), WTERMSIG(status_) == typed_signal_);
    return WEXITSTATUS(status_);
  }

  // Reads the signals that have come: the program's end is reaped, a new
  // window size passed on; a stop or a continuation is noted for
  // follow_job_control, and the first signal that tells the launcher to end
  // is kept for the main loop.
  void take_signals() {
    while (int number = next_signal()) {
      switch (number) {
        case SIGCHLD:
          if (child_ > 0 && !reaped_ && ::waitpid(child_, &status_, WNOHANG) == child_) reaped_ = true;
          break;
        case SIGWINCH: pass_window_size(); break;
        case SIGTSTP: stop_asked_ = true; break;
        case SIGCONT: continued_ = true; break;
        default:
          if (end_signal_ == 0) end_signal_ = number;
      }
    }
  }

  // Writes to the user's terminal, which may stop taking output (a stalled
  // remote session): the write then waits, but a signal, or the timer's
  // tick, interrupts it. Returns false when the terminal is gone, or when a
  // signal has told the launcher to end: what the terminal has not taken is
  // then dropped. `last_words` are tried once more after such a signal,
  // for as long as the terminal takes them.
  bool to_terminal(std::string_view data, bool last_words = false) {
    constexpr itimerval tick{{0, 100'000}, {0, 100'000}};
    constexpr itimerval off{};
    while (!data.empty()) {
      take_signals();
      if (end_signal_ != 0 && !last_words) return false;
      ::setitimer(ITIMER_REAL, &tick, nullptr);
      ssize_t n = ::write(1, data.data(), data.size());
      int error = errno;
      ::setitimer(ITIMER_REAL, &off, nullptr);
      if (n > 0) {
        data.remove_prefix(static_cast<std::size_t>(n));
        continue;
      }
      if (n == 0 || (error != EINTR && error != EAGAIN)) return false;
      if (end_signal_ != 0) return false;
      if (error == EAGAIN) {  // a terminal left in non-blocking mode
        pollfd fds[2] = {{1, POLLOUT, 0}, {signal_fd(), POLLIN, 0}};
        ::poll(fds, 2, -1);
      }
    }
    return true;
  }

  bool show(std::string_view cp852) {
    std::string shown = show_(cp852);
    if (shown.empty()) return true;
    bool all = to_terminal(shown);
    at_line_start_ = all && shown.back() == '\n';
    keep_line(shown);
    return all;
  }

  // The screen's last line, as what was shown since its last line end.
  void keep_line(std::string_view shown) {
    if (std::size_t end = shown.rfind('\n'); end != std::string_view::npos) {
      line_.clear();
      line_known_ = true;
      shown.remove_prefix(end + 1);
    }
    line_ += shown;
    if (line_.size() > line_kept) {  // too long to be shown again whole
      line_.clear();
      line_known_ = false;
    }
  }

  // The launcher was told to end (or lost its terminal): the program gets
  // the same signal, and is killed when it has not ended within a moment.
  // Then the launcher ends by that signal.
  [[noreturn]] void end(int number) {
    end_signal_ = number;
    if (child_ > 0 && !reaped_) {
      end_program(child_, number, status_);
      reaped_ = true;
    }
    finish();
    end_by_signal(number);
  }

  // The user's terminal as it was, and the shell's prompt on a line of its
  // own when the program's last line was left open.
  void finish() {
    restore_terminal();
    if (!at_line_start_) to_terminal("\r\n", true);
    at_line_start_ = true;
  }

  Command command_;
  std::optional<termios> typed_;
  OutputConverter show_;
  InputConverter type_;
  int master_ = -1;
  pid_t child_ = -1;
  std::string to_program_;  // code page 852 bytes the program's terminal has not taken yet
  bool at_line_start_ = true;
  std::string line_;         // the screen's last line, as far as the launcher wrote it
  bool line_known_ = true;  // false while that line is too long to keep
  bool reaped_ = false;
  int status_ = 0;      // the program's wait status, once reaped
  int end_signal_ = 0;  // the signal that told the launcher to end, or 0
  bool stop_asked_ = false;
  bool continued_ = false;
  int typed_signal_ = 0;  // the signal of the interrupt or quit key typed last, or 0
};

}  // namespace

int run_converted(const Command& command, std::string_view name, const std::string& codeset) {
  termios modes{};
  if (::isatty(0) && ::tcgetattr(0, &modes) == 0) user_modes = modes;

  std::optional<Session> session;
  try {
    session.emplace(command, user_modes, codeset);
  } catch (const std::runtime_error& failure) {
    return run_without_conversion(command, name, failure.what());
  }
  std::atexit(restore_terminal);
  return session->run();
}

}  // namespace cp852term

// The Windows console for one run of a program.
//
// The programs speak code page 852, which a Hungarian console has as its own
// but another one may not. So for the run the console's input and output
// code pages are 852, and the ones it had are put back at every way out: the
// normal end, the error report (both return through program_main), and
// Ctrl+C, Ctrl+Break or the console window closed, which the system turns
// into a call on another thread just before it ends the process. The
// standard streams are binary: the frame writes its own CR LF and reads
// byte 26 by its own rules. Without a console (standard streams on pipes or
// files) the code pages are left alone.
//
// A console window that the system opened for this program alone (a
// double-click, the Start menu) closes as the program ends, and with it
// the error report the run ended with. So there, and only there, the error
// report is followed by a line asking for Enter, and the window stays until
// Enter is pressed or the input ends. A console that was there before the
// program (cmd, PowerShell, Windows Terminal) keeps the report on its own,
// and standard streams on pipes or files are left as they are.
//
// The system's calls stand behind ConsoleCalls, so that what the session
// does, and in which order, is tested without a console.
#pragma once

#include <mutex>
#include <string_view>

namespace platform {

inline constexpr unsigned console_code_page = 852;

class ConsoleCalls {
 public:
  virtual ~ConsoleCalls() = default;
  // Whether the standard stream (0, 1 or 2) is a console.
  virtual bool is_console(int stream) = 0;
  // Makes the standard stream binary: no CR LF translation, no end at byte 26.
  virtual void set_binary(int stream) = 0;
  virtual unsigned input_code_page() = 0;
  virtual unsigned output_code_page() = 0;
  // Whether the console took the code page.
  virtual bool set_input_code_page(unsigned page) = 0;
  virtual bool set_output_code_page(unsigned page) = 0;
  // From now on `restore` is called when the console is interrupted or
  // closed, before the system ends the process; until forget_interrupt.
  virtual void on_interrupt(void (*restore)()) = 0;
  virtual void forget_interrupt() = 0;
  // How many processes the console of this one has, this one included; 0
  // when the system cannot tell.
  virtual unsigned console_processes() = 0;
  // Writes the bytes to standard output; false when they did not all go.
  virtual bool write_output(std::string_view bytes) = 0;
  // Drops what was typed on the console and not yet read.
  virtual void discard_typed_input() = 0;
  // Reads from standard input: the number of bytes, 0 at its end, below 0
  // when the read fails.
  virtual int read_input(char* buffer, unsigned size) = 0;
};

class ConsoleSession {
 public:
  // Sets the console up; one session at a time.
  explicit ConsoleSession(ConsoleCalls& calls);
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;
  ~ConsoleSession();

  // Puts the code pages back as they were found; once, whoever calls first
  // (the end of the run or the interrupt's thread), and completely before
  // either goes on.
  void restore();

  // After the error report: on a console that closes with the program
  // (standard input and output on it, no other process on it), writes
  // " Nyomjon Enter -t a kilépéshez ! " (code page 852, no line end) and
  // waits for Enter, for the end of the input or for a failed read; true
  // when it did. Anything typed before the line appeared does not count.
  // Elsewhere it does nothing.
  bool hold_after_error_report();

 private:
  static void restore_on_interrupt();

  ConsoleCalls& calls_;
  std::mutex mutex_;
  bool restored_ = false;
  bool input_set_ = false, output_set_ = false, watching_ = false;
  unsigned input_found_ = 0, output_found_ = 0;
};

}  // namespace platform

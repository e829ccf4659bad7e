/*
 * Sets an attached console to the program's code page and puts the found pages back once, from the
 * destructor or an interrupt, whichever comes first. The constructor changes the pages under the
 * mutex that restore takes, so an interrupt in between waits and then sees which pages were set.
 */
#include "platform/console_session.h"

#include <atomic>

#include "numbers/codepage.h"

namespace platform {

using numbers::operator""_t;

namespace {

// The session an interrupt restores: it comes on a thread of its own, with
// no way to hand it anything.
std::atomic<ConsoleSession*> active_session{nullptr};

}  // namespace

ConsoleSession::ConsoleSession(ConsoleCalls& calls) : calls_(calls) {
  for (int stream = 0; stream <= 2; ++stream) calls_.set_binary(stream);
  const bool input_console = calls_.is_console(0);
  const bool output_console = calls_.is_console(1) || calls_.is_console(2);
  if (!input_console && !output_console) return;

  // The handler first: an interrupt from here on finds the pages to restore.
  active_session.store(this);
  calls_.on_interrupt(restore_on_interrupt);
  watching_ = true;
  std::lock_guard lock(mutex_);
  if (input_console) {
    input_found_ = calls_.input_code_page();
    // A page of 0 counts as not found. The flag is true only after a successful change, so restore
    // leaves an unchanged page alone.
    input_set_ = input_found_ != 0 && calls_.set_input_code_page(console_code_page);
  }
  if (output_console) {
    output_found_ = calls_.output_code_page();
    output_set_ = output_found_ != 0 && calls_.set_output_code_page(console_code_page);
  }
}

ConsoleSession::~ConsoleSession() {
  restore();
  if (watching_) {
    calls_.forget_interrupt();
    active_session.store(nullptr);
  }
}

void ConsoleSession::restore() {
  std::lock_guard lock(mutex_);
  if (restored_) return;
  restored_ = true;
  if (input_set_) calls_.set_input_code_page(input_found_);
  if (output_set_) calls_.set_output_code_page(output_found_);
}

bool ConsoleSession::hold_after_error_report() {
  if (!calls_.is_console(0) || !calls_.is_console(1) || calls_.console_processes() != 1) return false;
  if (!calls_.write_output(" Nyomjon Enter -t a kilépéshez ! "_t.console)) return false;
  calls_.discard_typed_input();
  char typed[64];
  for (;;) {
    const int count = calls_.read_input(typed, sizeof typed);
    // The count is tested first, since a negative one would become a huge length. End of input or
    // an error ends the wait as Enter does.
    if (count <= 0 || std::string_view(typed, static_cast<std::size_t>(count)).find('\n') != std::string_view::npos)
      return true;
  }
}

void ConsoleSession::restore_on_interrupt() {
  if (ConsoleSession* session = active_session.load()) session->restore();
}

}  // namespace platform

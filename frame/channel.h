// The two output channels: the console (standard output) and the report file.
//
// Both end lines with CR LF and hold a 128-byte buffer. What leaves when:
// - console on a terminal: at every line end and explicit flush;
// - console elsewhere (file, pipe): in 128-byte blocks and at the end of the run;
// - report file: in 128-byte blocks and on close only, so a run that ends
//   without closing it leaves whole blocks only.
// A failed write ends the run with the error report.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "frame/vocabulary.h"
#include "numbers/codepage.h"

namespace frame {

class Channel {
 public:
  enum class Kind { console, report };

  explicit Channel(Kind kind) : kind_(kind) {}
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;
  ~Channel();

  // Console: writes to fd; line_flush when it is a terminal.
  void attach(int fd, bool line_flush);
  // How a report file is opened: like open(2) for writing, created or
  // emptied; the descriptor, or -1 with errno set.
  using Opener = int (*)(const char* path);
  // Report: creates the file named by the typed name (code page 852), or
  // empties it; fails with the platform's reason. The name is checked as
  // typed and the file takes the system's file-name letters for it (UTF-8
  // on Linux, UTF-16 on Windows: platform::create_file); an ASCII name is
  // unchanged. `opener` stands in for the system when given, and is handed
  // the UTF-8 form.
  void create(std::string_view name, Opener opener = nullptr);
  bool is_open() const { return fd_ >= 0; }
  // Whether this is the report channel: for values that each channel
  // writes in a format of its own (a text that differs takes by_channel).
  bool is_report() const { return kind_ == Kind::report; }

  void write(std::string_view bytes) {
    if (bytes.empty()) return;  // an empty text may have no address at all
    // The common case, inline: the bytes fit the buffer without filling it.
    if (fd_ >= 0 && !failed_ && used_ < buffer_.size() && bytes.size() < buffer_.size() - used_) {
      std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
      return;
    }
    write_through(bytes);
  }
  void write(Text text) { write(kind_ == Kind::console ? text.console : text.report); }
  // Text the user typed (code page 852): on the console as typed, in the
  // report in code page 1250 like everything else there.
  void write_typed(std::string_view typed);
  void end_line();
  // Explicit flush: shows what was written so far on a terminal console.
  void flush();
  // End of the run: the console writes out all it holds.
  void flush_all();
  // Writes out the rest of the report and closes it.
  void close();

 private:
  void write_through(std::string_view bytes);  // fills the buffer, writing out each full one
  void write_out(const char* bytes, std::size_t count);

  Kind kind_;
  int fd_ = -1;
  bool line_flush_ = false;
  bool failed_ = false;  // a write failed; nothing more is tried
  std::array<char, 128> buffer_{};
  std::size_t used_ = 0;
};

}  // namespace frame

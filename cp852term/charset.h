// The two directions of cp852term's transcoding: what the program writes, in
// code page 852, shown in the character set of the user's locale; what the
// user types, in that character set, handed to the program in code page 852.
#pragma once

#include <iconv.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace cp852term {

// The character set that the user's terminal is taken to show. `locale` is
// the name of the LC_CTYPE locale in force (setlocale(LC_CTYPE, nullptr)),
// or empty when the one that the environment names is not installed;
// `codeset` is its character set (nl_langinfo(CODESET)). The bare C and
// POSIX locales (env -i, a minimal container, some ssh sessions) and a
// missing locale tell nothing of the terminal: today's terminals show
// UTF-8, so that is taken then, as language runtimes coerce the C locale.
std::string terminal_codeset(std::string_view locale, std::string_view codeset);

// Whether a locale's character set (nl_langinfo(CODESET)) is code page 852
// itself, under any of the names the C library gives it: the program's
// bytes can then go to the terminal untouched.
bool is_cp852(std::string_view codeset);

// Code page 852 bytes as the locale's character set shows them. A character
// that the set lacks is shown as one ASCII character close to it (the letter
// without its accent, "+", "-" or "|" for the box lines), so that each byte
// still takes one column and boxes and tables keep their shape.
class OutputConverter {
 public:
  // Throws std::runtime_error when the C library cannot convert between the
  // two character sets.
  explicit OutputConverter(const std::string& codeset);
  std::string operator()(std::string_view cp852) const;

 private:
  std::array<std::string, 256> shown_;
};

// What the user types, in the locale's character set, as code page 852
// bytes for the program:
// - a character split across two reads is put together again;
// - a letter and a combining mark after it (decomposed text, as pasting
//   often gives) become the one letter of code page 852 they make, ő for o
//   and U+030B; when the mark comes in a later read than the letter, the
//   letter has gone to the program's terminal already, and the erase
//   character takes it back there before the composed letter (that
//   terminal edits lines, so the letter waits in its line until Enter);
// - a character that code page 852 lacks becomes "?", so that the user sees
//   it echoed and can take it back with Backspace; malformed bytes are
//   dropped;
// - the escape sequences of the arrow, function and editing keys (also the
//   Linux console's F1 to F5, ESC [ [ A to E), Esc and Alt+key are
//   dropped: the programs' line editing has Backspace only. So are the
//   control strings that terminals send as answers (OSC, such as ESC ] 11;
//   rgb:... ESC \, and DCS, APC, PM, SOS), up to their BEL or ST; a control
//   character, Enter say, cuts one short and counts itself. A sequence split
//   across reads is kept until its end comes; an Esc that ends a read is
//   taken for Esc alone when the next read does not go on with a key's
//   sequence, or when no key comes for a while (pause());
// - both Backspace codes, DEL and Ctrl+H, become the terminal's erase
//   character.
class InputConverter {
 public:
  // Throws std::runtime_error when the C library cannot convert between the
  // two character sets.
  InputConverter(const std::string& codeset, char erase);
  ~InputConverter();
  InputConverter(const InputConverter&) = delete;
  InputConverter& operator=(const InputConverter&) = delete;

  // The bytes for the program from what one read from the terminal gave.
  std::string operator()(std::string_view typed);

  // Whether an Esc ended the last read, and may begin a sequence whose rest
  // has not come yet.
  bool awaits_sequence() const { return escape_ == Escape::at_read_end; }
  // How long the rest of such a sequence may take to come before pause() is
  // due; a person typing Esc and then a key is slower.
  static constexpr int sequence_wait_ms = 200;
  // No key has come for a while: an Esc that ended the last read was Esc
  // alone, and what comes next counts for itself.
  void pause();

 private:
  iconv_t decoder_;  // the locale's set -> UTF-32LE
  std::unordered_map<char32_t, char> cp852_;
  char erase_;
  std::string pending_;  // the first bytes of a character not yet complete
  // Where the keys are in an escape sequence: just after its Esc (in this
  // read, or at the end of the last); just after the Esc [ of a CSI, or
  // further in it; in an SS3 (Esc O), after the Linux console's Esc [ [; in
  // a control string, or just after an Esc in one.
  enum class Escape {
    none,
    started,
    at_read_end,
    csi_first,
    csi,
    ss3,
    linux_key,
    string,
    string_escape
  } escape_ = Escape::none;
  char32_t letter_ = 0;  // the last character taken, while a mark after it may change it

  static Escape after_escape(char32_t c);
  void take(char32_t c, std::string& out);
  bool in_sequence(char32_t c);
  bool in_string(char32_t c);
  void take_key(char32_t c, char32_t letter, std::string& out);
  void put_composed(char32_t letter, std::string& out);
};

}  // namespace cp852term

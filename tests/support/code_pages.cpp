/*
 * Converts whole strings between UTF-8 and the two code pages through iconv, and checks and
 * measures UTF-8 by hand. Encoding first walks the text for malformed sequences, then hands it to
 * a converter shared by all calls for that page. Decoding a byte looks it up in a table built once
 * per page. The hand-written length function also cuts out the character that an error message
 * names.
 */
#include "tests/support/code_pages.h"

#include <iconv.h>

#include <array>
#include <cstdio>
#include <stdexcept>

namespace support {

namespace {

// One iconv descriptor, from one character set to another.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {
    // iconv_open tells failure by this value, not by null. Throwing here means the destructor does
    // not run, so iconv_close never gets it.
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() { ::iconv_close(cd_); }

  // Converts all of `in`; on failure returns false and sets `stopped` to the
  // offset of the first byte that did not convert.
  bool convert(std::string_view in, std::string& out, std::size_t& stopped) {
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // Room for the longest result: one byte gets 8 bytes here, while a character of either code
    // page needs at most three in UTF-8.
    out.assign(in.size() * 4 + 4, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t src_left = in.size();
    char* dst = out.data();
    std::size_t dst_left = out.size();
    std::size_t r = ::iconv(cd_, &src, &src_left, &dst, &dst_left);
    // A call without input writes out whatever the converter still holds. It is skipped after a
    // failure, so that r keeps the error.
    if (r != static_cast<std::size_t>(-1)) r = ::iconv(cd_, nullptr, nullptr, &dst, &dst_left);
    out.resize(out.size() - dst_left);
    stopped = in.size() - src_left;
    return r != static_cast<std::size_t>(-1);
  }

 private:
  iconv_t cd_;
};

// The two encoders live as long as the process.
Converter& encoder(CodePage page) {
  // Because these are shared between calls, convert resets the descriptor before each use; a
  // conversion that failed midway leaves nothing behind for the next.
  static Converter to852("CP852", "UTF-8");
  static Converter to1250("CP1250", "UTF-8");
  return page == CodePage::cp852 ? to852 : to1250;
}

}  // namespace

std::string_view page_name(CodePage page) { return page == CodePage::cp852 ? "CP852" : "CP1250"; }

std::string encode(std::string_view utf8, CodePage page) {
  // Malformed input is ruled out before converting, so a failure below can be reported as a
  // character the page lacks.
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t n = utf8_length(utf8, i);
    if (n == 0)
      throw std::invalid_argument("malformed UTF-8 at byte " + hex_escape(static_cast<unsigned char>(utf8[i])));
    i += n;
  }
  std::string out;
  std::size_t stopped = 0;
  if (!encoder(page).convert(utf8, out, stopped)) {
    // The whole character is quoted, not its first byte: for "a€" conversion stops at 1 and n is
    // 3.
    std::size_t n = stopped < utf8.size() ? utf8_length(utf8, stopped) : 0;
    throw std::invalid_argument("\"" + std::string(utf8.substr(stopped, n)) + "\" has no byte in code page " +
                                std::string(page_name(page).substr(2)) + " (write its byte as \\xHH)");
  }
  return out;
}

std::string cp852(std::string_view utf8) { return encode(utf8, CodePage::cp852); }
std::string cp1250(std::string_view utf8) { return encode(utf8, CodePage::cp1250); }

const std::string& decode_byte(unsigned char byte, CodePage page) {
  using Table = std::array<std::string, 256>;
  auto build = [](const char* from) {
    Converter to_utf8("UTF-8", from);
    Table table;
    for (int b = 0; b < 256; ++b) {
      std::size_t stopped = 0;
      std::string one(1, static_cast<char>(b));
      // Cleared on failure, since an empty entry is how callers learn that the page has no such
      // character.
      if (!to_utf8.convert(one, table[b], stopped)) table[b].clear();
    }
    return table;
  };
  // Built at the first call and kept for the life of the process, so the returned references stay
  // valid.
  static const Table cp852 = build("CP852");
  static const Table cp1250 = build("CP1250");
  return (page == CodePage::cp852 ? cp852 : cp1250)[byte];
}

std::optional<std::string> convert(std::string_view text, const char* from, const char* to) {
  Converter converter(to, from);
  std::string out;
  std::size_t stopped = 0;
  if (!converter.convert(text, out, stopped)) return std::nullopt;
  return out;
}

std::size_t utf8_length(std::string_view s, std::size_t i) {
  auto b = static_cast<unsigned char>(s[i]);
  // The lead byte's high bits give the length: 0xC3 gives 2, 0xE2 gives 3, and a continuation byte
  // such as 0xA9 gives 0.
  std::size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = utf8_length(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string hex_escape(unsigned char byte) {
  // Four characters and the terminating null.
  char buf[5];
  std::snprintf(buf, sizeof buf, "\\x%02X", byte);
  return buf;
}

}  // namespace support

#include "cp852term/charset.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace cp852term {

namespace {

// For the bytes 0x80 to 0xFF of code page 852, one ASCII character each: the
// letter without its accent, the box lines as "+", "-", "=", "|", the shades
// and blocks as "#".
constexpr std::string_view ascii_like =
    "CueaauccleOoiZAC"     // 80: Ç ü é â ä ů ć ç ł ë Ő ő î Ź Ä Ć
    "ELlooLlSsOUTtLxc"     // 90: É Ĺ ĺ ô ö Ľ ľ Ś ś Ö Ü Ť ť Ł × č
    "aiouAaZzEe-zCs<>"     // A0: á í ó ú Ą ą Ž ž Ę ę ¬ ź Č ş « »
    "###|+AAES+|++Zz+"     // B0: ░ ▒ ▓ │ ┤ Á Â Ě Ş ╣ ║ ╗ ╝ Ż ż ┐
    "++++-+Aa+++++=+?"     // C0: └ ┴ ┬ ├ ─ ┼ Ă ă ╚ ╔ ╩ ╦ ╠ ═ ╬ ¤
    "dDDEdNIIe++##TU#"     // D0: đ Đ Ď Ë ď Ň Í Î ě ┘ ┌ █ ▄ Ţ Ů ▀
    "OsONnnSsRUrUyYt'"     // E0: Ó ß Ô Ń ń ň Š š Ŕ Ú ŕ Ű ý Ý ţ ´
    "-\",^^?/,o\".uRr# ";  // F0: soft hyphen ˝ ˛ ˇ ˘ § ÷ ¸ ° ¨ ˙ ű Ř ř ■ no-break space
static_assert(ascii_like.size() == 128);

// The letters of code page 852 that a letter and a combining mark make: for
// each mark, the letters it goes on and, in the same order, what they become.
struct Accent {
  char32_t mark;
  std::u32string_view bases, letters;
};
// clang-format off
constexpr Accent accents[] = {
    {U'\u0301', U"ACEILNORSUYZaceilnorsuyz", U"ÁĆÉÍĹŃÓŔŚÚÝŹáćéíĺńóŕśúýź"},  // acute
    {U'\u0302', U"AIOaio",                   U"ÂÎÔâîô"},                    // circumflex
    {U'\u0306', U"Aa",                       U"Ăă"},                        // breve
    {U'\u0307', U"Zz",                       U"Żż"},                        // dot above
    {U'\u0308', U"AEOUaeou",                 U"ÄËÖÜäëöü"},                  // diaeresis
    {U'\u030A', U"Uu",                       U"Ůů"},                        // ring above
    {U'\u030B', U"OUou",                     U"ŐŰőű"},                      // double acute
    {U'\u030C', U"CDELNRSTZcdelnrstz",       U"ČĎĚĽŇŘŠŤŽčďěľňřšťž"},        // caron
    {U'\u0327', U"CSTcst",                   U"ÇŞŢçşţ"},                    // cedilla
    {U'\u0328', U"AEae",                     U"ĄĘąę"},                      // ogonek
};
// clang-format on

constexpr bool every_base_has_its_letter() {
  for (const Accent& accent : accents)
    if (accent.bases.size() != accent.letters.size()) return false;
  return true;
}
static_assert(every_base_has_its_letter());

// The letter that `base` and the combining mark make, or 0 when they make
// none of code page 852's.
char32_t compose(char32_t base, char32_t mark) {
  for (const Accent& accent : accents) {
    if (accent.mark != mark) continue;
    std::size_t at = accent.bases.find(base);
    return at == std::u32string_view::npos ? 0 : accent.letters[at];
  }
  return 0;
}

class Converter {
 public:
  Converter(const std::string& to, const std::string& from) : cd_(::iconv_open(to.c_str(), from.c_str())) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error("the C library cannot convert from " + from + " to " + to);
  }
  ~Converter() { ::iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // The whole of `in` converted, or nothing when it cannot be.
  std::string operator()(std::string_view in) {
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t src_left = in.size();
    char buffer[32];
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    if (::iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1) || src_left != 0) return {};
    // A stateful set may need its closing sequence.
    if (::iconv(cd_, nullptr, nullptr, &dst, &dst_left) == static_cast<std::size_t>(-1)) return {};
    return std::string(buffer, static_cast<std::size_t>(dst - buffer));
  }

 private:
  iconv_t cd_;
};

char32_t utf32le(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<char32_t>(b[0]) | static_cast<char32_t>(b[1]) << 8 | static_cast<char32_t>(b[2]) << 16 |
         static_cast<char32_t>(b[3]) << 24;
}

// The character of each code page 852 byte, as the C library has them.
std::array<char32_t, 256> cp852_characters() {
  Converter to_utf32("UTF-32LE", "CP852");
  std::array<char32_t, 256> chars{};
  for (int b = 0; b < 256; ++b) {
    std::string c = to_utf32(std::string(1, static_cast<char>(b)));
    if (c.size() != 4) throw std::runtime_error("the C library's code page 852 lacks a byte");
    chars[static_cast<std::size_t>(b)] = utf32le(c.data());
  }
  return chars;
}

}  // namespace

std::string terminal_codeset(std::string_view locale, std::string_view codeset) {
  if (locale.empty() || locale == "C" || locale == "POSIX") return "UTF-8";
  return std::string(codeset);
}

bool is_cp852(std::string_view codeset) {
  std::string name;
  for (char c : codeset) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) name += c;  // IBM-852 is IBM852
  }
  return name == "IBM852" || name == "CP852" || name == "852" || name == "CSPCP852";
}

OutputConverter::OutputConverter(const std::string& codeset) {
  Converter to_locale(codeset, "CP852");
  for (int b = 0; b < 256; ++b) {
    std::string shown = to_locale(std::string(1, static_cast<char>(b)));
    if (shown.empty()) shown = b < 0x80 ? std::string(1, static_cast<char>(b)) : std::string(1, ascii_like[b - 0x80]);
    shown_[static_cast<std::size_t>(b)] = std::move(shown);
  }
}

std::string OutputConverter::operator()(std::string_view cp852) const {
  std::string out;
  out.reserve(cp852.size() * 2);
  for (char c : cp852) out += shown_[static_cast<unsigned char>(c)];
  return out;
}

InputConverter::InputConverter(const std::string& codeset, char erase)
    : decoder_(::iconv_open("UTF-32LE", codeset.c_str())), erase_(erase) {
  if (decoder_ == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error("the C library cannot convert from " + codeset + " to UTF-32LE");
  try {
    std::array<char32_t, 256> chars = cp852_characters();
    for (int b = 0; b < 256; ++b) cp852_.emplace(chars[static_cast<std::size_t>(b)], static_cast<char>(b));
  } catch (...) {
    ::iconv_close(decoder_);
    throw;
  }
}

InputConverter::~InputConverter() { ::iconv_close(decoder_); }

std::string InputConverter::operator()(std::string_view typed) {
  std::string out;
  pending_.append(typed);
  std::size_t done = 0;  // bytes of pending_ taken
  while (done < pending_.size()) {
    char* src = pending_.data() + done;
    std::size_t src_left = pending_.size() - done;
    char decoded[256];
    char* dst = decoded;
    std::size_t dst_left = sizeof decoded;
    std::size_t r = ::iconv(decoder_, &src, &src_left, &dst, &dst_left);
    int error = r == static_cast<std::size_t>(-1) ? errno : 0;
    done = pending_.size() - src_left;
    for (const char* p = decoded; p + 4 <= dst; p += 4) take(utf32le(p), out);
    if (error == E2BIG) continue;
    if (error == EILSEQ) {
      ++done;  // a malformed byte
      ::iconv(decoder_, nullptr, nullptr, nullptr, nullptr);
      continue;
    }
    break;  // all taken, or (EINVAL) the rest is the start of a character still to come
  }
  pending_.erase(0, done);
  // Esc as the last key of a read: the rest of its sequence may come in the
  // next.
  if (escape_ == Escape::started) escape_ = Escape::at_read_end;
  return out;
}

void InputConverter::pause() {
  if (escape_ == Escape::at_read_end) escape_ = Escape::none;
}

// The characters after Esc that open a control string, ended by BEL or ST
// (Esc \): OSC, the terminal's answers about its colours and title; DCS,
// APC, PM and SOS.
bool opens_string(char32_t c) { return c == U']' || c == U'P' || c == U'_' || c == U'^' || c == U'X'; }

// After an Esc: ESC [ and ESC O begin the keys' sequences, and those that
// open a control string begin one; ESC and any other character is Alt+key.
InputConverter::Escape InputConverter::after_escape(char32_t c) {
  if (c == U'[') return Escape::csi_first;
  if (c == U'O') return Escape::ss3;
  return opens_string(c) ? Escape::string : Escape::none;
}

void InputConverter::take(char32_t c, std::string& out) {
  const char32_t letter = std::exchange(letter_, 0);
  if (!in_sequence(c)) take_key(c, letter, out);
}

// Whether c is part of the sequence or control string the keys are in, and
// so no key of its own; a control character cuts a sequence short and
// counts itself.
bool InputConverter::in_sequence(char32_t c) {
  switch (escape_) {
    case Escape::none: return false;
    case Escape::started: escape_ = after_escape(c); return true;
    case Escape::at_read_end:
      // A terminal sends Alt+key in one piece: after an Esc that ended the
      // last read, only the rest of a sequence is taken for one.
      escape_ = c == U'[' || c == U'O' ? after_escape(c) : Escape::none;
      return escape_ != Escape::none;
    case Escape::csi_first:
      if (c == U'[') {  // the Linux console's F1 to F5, ESC [ [ A to ESC [ [ E
        escape_ = Escape::linux_key;
        return true;
      }
      [[fallthrough]];
    case Escape::csi:
      // Parameters and intermediates go on; the final character ends it.
      escape_ = c >= 0x20 && c < 0x40 ? Escape::csi : Escape::none;
      return c >= 0x20;
    case Escape::ss3:
    case Escape::linux_key: escape_ = Escape::none; return c >= 0x20;
    case Escape::string: return in_string(c);
    case Escape::string_escape:
      // ST (Esc \) ends the string; otherwise the Esc begins what comes next.
      escape_ = c == U'\\' ? Escape::none : after_escape(c);
      return true;
  }
  return false;
}

// In a control string: BEL, or ST in its one-character form, ends it, and an
// Esc may begin ST; a control character or Backspace cuts it short and
// counts itself.
bool InputConverter::in_string(char32_t c) {
  if (c == 0x07 || c == 0x9C) {
    escape_ = Escape::none;
  } else if (c == 0x1B) {
    escape_ = Escape::string_escape;
  } else if (c < 0x20 || c == 0x7F) {
    escape_ = Escape::none;
    return false;
  }
  return true;
}

// A key: Esc begins a sequence, Backspace erases, a combining mark after
// its letter makes the accented letter where code page 852 has it.
void InputConverter::take_key(char32_t c, char32_t letter, std::string& out) {
  if (c == 0x1B) {
    escape_ = Escape::started;
  } else if (c == 0x08 || c == 0x7F) {
    out += erase_;
  } else if (char32_t composed = compose(letter, c); composed != 0 && cp852_.contains(composed)) {
    put_composed(composed, out);
  } else if (auto found = cp852_.find(c); found != cp852_.end()) {
    out += found->second;
    letter_ = c;
  } else {
    out += '?';
  }
}

// The letter before the mark is the last byte that went out: in this read,
// or in an earlier one, whose bytes are with the program's terminal.
void InputConverter::put_composed(char32_t letter, std::string& out) {
  if (out.empty()) {
    out += erase_;
  } else {
    out.pop_back();
  }
  out += cp852_.at(letter);
}

}  // namespace cp852term

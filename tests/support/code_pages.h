// The two code pages of the programs' bytes, as the tests write them: the
// console's (852) and the report's (1250), converted from and to UTF-8 by
// the C library's iconv.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace support {

enum class CodePage { cp852, cp1250 };

std::string_view page_name(CodePage page);  // "CP852", "CP1250"

// UTF-8 text in a code page. Throws std::invalid_argument naming the first
// character that the page lacks (or the first malformed byte).
std::string encode(std::string_view utf8, CodePage page);

// The same, in the console's and in the report's code page.
std::string cp852(std::string_view utf8);
std::string cp1250(std::string_view utf8);

// The character of one byte as UTF-8; empty when the page has none for it.
const std::string& decode_byte(unsigned char byte, CodePage page);

// The whole of `text` from one character set to another (iconv's names),
// or nothing when any of it does not convert.
std::optional<std::string> convert(std::string_view text, const char* from, const char* to);

// The length of the UTF-8 sequence that starts at s[i], or 0 when it is
// malformed or cut short.
std::size_t utf8_length(std::string_view s, std::size_t i);

bool valid_utf8(std::string_view s);

// A byte as an escape, "\x1A", the way fixtures and messages write it.
std::string hex_escape(unsigned char byte);

}  // namespace support

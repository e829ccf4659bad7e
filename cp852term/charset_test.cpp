#include "cp852term/charset.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/code_pages.h"

namespace {

using cp852term::InputConverter;
using cp852term::OutputConverter;

using support::cp852;

TEST(Charset, Cp852UnderEachOfItsNames) {
  // IBM8520 begins with an accepted name, so a match on the prefix alone would fail here; the
  // lower-case cp852 requires that case be ignored.
  const std::pair<const char*, bool> cases[] = {
      {"IBM852", true},   {"CP852", true},       {"cp852", true},    {"852", true},
      {"CSPCP852", true}, {"IBM-852", true},     {"UTF-8", false},   {"ANSI_X3.4-1968", false},
      {"CP1250", false},  {"ISO-8859-2", false}, {"IBM8520", false}, {"", false},
  };
  for (const auto& [codeset, expected] : cases) EXPECT_EQ(cp852term::is_cp852(codeset), expected) << codeset;
}

TEST(Charset, OutputShowsEveryLetterAndLineOfTheCodePage) {
  OutputConverter to_utf8("UTF-8");
  // The last text holds control bytes: SUB, tab and BEL must come through as themselves, not as
  // the graphic signs that some tables give for code page 852's low bytes.
  const char* texts[] = {
      " Köszönöm a munkát! Nyomjon Enter -t ! \r\n",
      "ÁÉÍÓÖŐÚÜŰ áéíóöőúüű",
      "╔═╗║╚╝┌─┐│└┘├┼┤░▒▓█",
      "\x1a\t\x07",
  };
  for (const char* text : texts) EXPECT_EQ(to_utf8(cp852(text)), text);
}

// Where the locale's character set lacks a character, each byte still
// takes one column, so boxes and tables keep their shape.
TEST(Charset, OutputLacksNoByteInAPoorerCharacterSet) {
  OutputConverter to_ascii("ANSI_X3.4-1968");
  EXPECT_EQ(to_ascii(cp852(" Köszönöm a munkát! Tűrő ŐÜ")), " Koszonom a munkat! Turo OU");
  EXPECT_EQ(to_ascii(cp852("╔═╗│┼─░")), "+=+|+-#");
  // The counter is an int because an unsigned char could never reach 256 and the loop would not
  // end. Byte 0 is included: the count constructor makes a string of size 1 from it, where a C
  // string would be empty.
  for (int b = 0; b < 256; ++b) EXPECT_EQ(to_ascii(std::string(1, static_cast<char>(b))).size(), 1u) << b;

  OutputConverter to_latin2("ISO-8859-2");
  EXPECT_EQ(to_latin2(cp852("őű░")), "\xF5\xFB#");
}

// The stand-ins for accented letters agree with the C library's own
// transliteration wherever that gives one plain letter.
TEST(Charset, StandInsAreTheLettersWithoutTheirAccents) {
  // The C library's //TRANSLIT takes its replacements from the LC_CTYPE locale in force, so the
  // comparison needs one that has them.
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
  OutputConverter to_ascii("ANSI_X3.4-1968");
  for (int b = 0x80; b < 0x100; ++b) {
    const std::string in(1, static_cast<char>(b));
    std::optional<std::string> letter = support::convert(in, "CP852", "ASCII//TRANSLIT");
    // Bytes that give no result, several characters or a sign that is no letter are passed over,
    // so box lines are not compared here. The cast matters: isalpha is undefined for a negative
    // char.
    if (letter && letter->size() == 1 && std::isalpha(static_cast<unsigned char>((*letter)[0]))) {
      EXPECT_EQ(to_ascii(in), *letter) << "byte " << b;
    }
  }
  // The locale belongs to the whole process, so it is put back to C, which a program starts in,
  // for the tests that follow.
  std::setlocale(LC_CTYPE, "C");
}

struct Typed {
  const char* what;
  std::vector<std::string> reads;  // what successive reads from the terminal give
  std::string expected;
};

TEST(Charset, TypedKeysReachTheProgramInCp852) {
  // Each element of reads is one call. In the BEL case the literal is broken before the 2, since a
  // hex escape takes in every hex digit that follows and would swallow it. The 1 and 2 around most
  // sequences show that nothing beside the sequence is lost.
  const Typed cases[] = {
      {"accented letters", {"Árvíztűrő tükörfúrógép"}, cp852("Árvíztűrő tükörfúrógép")},
      {"a letter split across two reads", {"t\xC3", "\xA9t"}, cp852("tét")},
      {"a three-byte character split", {"\xE2\x94", "\x80"}, cp852("─")},
      {"a character code page 852 lacks", {"1€2 中"}, "1?2 ?"},
      // U+20041 and U+1000D: their low 16 bits are an A and a CR.
      {"characters beyond the first 65 536", {"1\U00020041\U0001000D2"}, "1??2"},
      {"malformed bytes", {"x\xFFy\x80z"}, "xyz"},
      {"a sequence cut short", {"\xC3", "a"}, "a"},
      {"arrow, function and editing keys", {"1\x1b[A\x1b[1;5C\x1bOP\x1b[3~2"}, "12"},
      {"a key sequence split across reads", {"1\x1b[", "1;5", "D2"}, "12"},
      {"a key sequence split just after its Esc", {"1\x1b", "[A2"}, "12"},
      {"a function key split just after its Esc", {"1\x1b", "OP2"}, "12"},
      {"an editing key split just after its Esc", {"1\x1b", "[3~2"}, "12"},
      {"a sequence after an Esc that ended a read", {"1\x1b", "\x1b[B2"}, "12"},
      {"Esc alone", {"1\x1b", "2"}, "12"},
      {"Alt+key", {"1\x1bx2"}, "12"},
      {"a control key inside a sequence", {"\x1b[\r"}, "\r"},
      {"the Linux console's F1 to F5", {"1\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E2"}, "12"},
      {"a Linux console's key split across reads", {"1\x1b[", "[", "A2"}, "12"},
      {"a terminal's answer about its colours", {"1\x1b]11;rgb:1e1e/1e1e/1e1e\x1b\\2"}, "12"},
      {"an answer ended by BEL", {"1\x1b]10;rgb:ffff/ffff/ffff\x07" "2"}, "12"},
      {"an answer split across reads", {"1\x1b]11;rgb:1e", "1e/1e1e/1e1e\x1b", "\\2"}, "12"},
      {"a DCS answer", {"1\x1bP1$r0m\x1b\\2"}, "12"},
      {"an answer cut short by Enter", {"1\x1b]11;rgb\r2"}, "1\r2"},
      {"an answer cut short by the last control key", {"1\x1b]11;rgb\x1fz"}, "1\x1fz"},
      {"an answer cut short by Backspace", {"1\x1b]11;rgb\x7fz"}, "1\x7fz"},
      {"a sequence after an answer cut short by Esc", {"1\x1b]11;rgb\x1b[A2"}, "12"},
      {"both Backspace codes", {"x\x7fy\x08"}, "x\x7fy\x7f"},
      {"keys the terminal and the programs act on", {"\x03\x04\x1a\x15\x1c\r\n\t"}, "\x03\x04\x1a\x15\x1c\r\n\t"},
  };
  for (const Typed& c : cases) {
    // A new converter for each case keeps an unfinished sequence or a remembered letter from
    // changing the next one.
    InputConverter to_cp852("UTF-8", '\x7f');
    std::string got;
    for (const std::string& read : c.reads) got += to_cp852(read);
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

// After a pause, an Esc that ended a read was Esc alone: the keys typed
// next are text, even those that could go on with a sequence.
TEST(Charset, APauseEndsAnEscAlone) {
  InputConverter to_cp852("UTF-8", '\x7f');
  EXPECT_EQ(to_cp852("1\x1b"), "1");
  EXPECT_TRUE(to_cp852.awaits_sequence());
  to_cp852.pause();
  EXPECT_FALSE(to_cp852.awaits_sequence());
  // The text begins with O on purpose: straight after a pending Esc it would start an SS3 key, as
  // in the split function key case above, and letters would be lost.
  EXPECT_EQ(to_cp852("Olga["), "Olga[");
  EXPECT_EQ(to_cp852("\x1b[A2"), "2");  // a whole sequence in one read needs no waiting
  EXPECT_FALSE(to_cp852.awaits_sequence());
}

// Decomposed text, a letter and a combining mark after it, as pasting
// often gives: every letter of code page 852 that is made so.
TEST(Charset, ALetterAndItsCombiningMarkAreOneLetter) {
  // The pairs follow the order of the bytes in code page 852, from 80 for Ç upwards, and must
  // match the composed string below one for one. Letters with a stroke, such as ł and đ, are
  // absent because Unicode gives them no decomposition.
  const std::string decomposed =
      "C\u0327u\u0308e\u0301a\u0302a\u0308u\u030ac\u0301c\u0327e\u0308O\u030bo\u030bi\u0302Z\u0301A\u0308C\u0301"
      "E\u0301L\u0301l\u0301o\u0302o\u0308L\u030cl\u030cS\u0301s\u0301O\u0308U\u0308T\u030ct\u030cc\u030c"
      "a\u0301i\u0301o\u0301u\u0301A\u0328a\u0328Z\u030cz\u030cE\u0328e\u0328z\u0301C\u030cs\u0327"
      "A\u0301A\u0302E\u030cS\u0327Z\u0307z\u0307A\u0306a\u0306D\u030cE\u0308d\u030cN\u030cI\u0301I\u0302e\u030c"
      "T\u0327U\u030aO\u0301O\u0302N\u0301n\u0301n\u030cS\u030cs\u030cR\u0301U\u0301r\u0301U\u030by\u0301Y\u0301"
      "t\u0327u\u030bR\u030cr\u030c";
  const std::string composed = "ÇüéâäůćçëŐőîŹÄĆÉĹĺôöĽľŚśÖÜŤťčáíóúĄąŽžĘęźČşÁÂĚŞŻżĂăĎËďŇÍÎěŢŮÓÔŃńňŠšŔÚŕŰýÝţűŘř";
  InputConverter to_cp852("UTF-8", '\x7f');
  // All of it comes in one read, so no erase character may appear in the result.
  EXPECT_EQ(to_cp852(decomposed), cp852(composed));
}

TEST(Charset, CombiningMarksOnTheirOwn) {
  // For "tu" and then U+030B with z, the first call gives "tu"; the second gives the erase
  // character, ű and z. Within one read the letter is replaced before it goes out, so no erase is
  // seen. A key sequence or Backspace between letter and mark breaks the pair, and the mark alone
  // becomes "?".
  const Typed cases[] = {
      {"Hungarian, decomposed", {"A\u0301rvi\u0301ztu\u030bro\u030b tu\u0308ko\u0308r"}, cp852("Árvíztűrő tükör")},
      // The letter has gone to the program's terminal: erased there, then
      // put back with its mark.
      {"a mark in the read after its letter", {"tu", "\u030bz"}, "tu\x7f" + cp852("űz")},
      {"a mark split in two reads itself", {"o\xcc", "\x8b"}, "o\x7f" + cp852("ő")},
      {"a mark after a letter it makes nothing with", {"x\u0301"}, "x?"},
      {"a mark with no letter before it", {"\u0308", "1 \u0308"}, "?1 ?"},
      {"a second mark", {"u\u0308\u0301"}, cp852("ü") + "?"},
      {"a mark after a key sequence", {"o\x1b[A\u030b"}, "o?"},
      {"a mark after Backspace", {"o\x7f\u030b"}, "o\x7f?"},
      {"a precomposed letter takes no mark", {"\u00e9\u0301"}, cp852("é") + "?"},
  };
  for (const Typed& c : cases) {
    InputConverter to_cp852("UTF-8", '\x7f');
    std::string got;
    for (const std::string& read : c.reads) got += to_cp852(read);
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST(Charset, BackspaceIsTheTerminalsEraseCharacter) {
  // With Ctrl+H as the erase character the mapping runs the other way from the tests above: DEL is
  // the code that changes.
  InputConverter to_cp852("UTF-8", '\x08');
  EXPECT_EQ(to_cp852("x\x7f"
                     "y\x08"),
            "x\x08y\x08");
}

TEST(Charset, AnAsciiLocaleDropsWhatItCannotRead) {
  InputConverter to_cp852("ANSI_X3.4-1968", '\x7f');
  // In ASCII both bytes of é are malformed, so they vanish without a "?". The literal is broken
  // before the 6 because it would otherwise be read as part of the hex escape.
  EXPECT_EQ(to_cp852("5\xC3\xA9"
                     "6\r"),
            "56\r");
}

TEST(Charset, UnknownCharacterSetIsReported) {
  // The constructors themselves must throw, so an unusable character set shows up before any text
  // is converted.
  EXPECT_THROW(OutputConverter("NO-SUCH-SET"), std::runtime_error);
  EXPECT_THROW(InputConverter("NO-SUCH-SET", '\x7f'), std::runtime_error);
}

}  // namespace

#include "platform/windows_names.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(WindowsNames, TheTypedNameInUtf16) {
  struct Case {
    std::string typed;  // code page 852
    std::u16string name;
  };
  // clang-format off
  const Case cases[] = {
      {"rep.txt", u"rep.txt"},
      // jelentés.txt, árvíztűrő: é is 0x82, á 0xA0, í 0xA1, ű 0xFB, ő 0x8B
      {"jelent\x82s.txt", u"jelentés.txt"},
      {"\xA0rv\xA1zt\xFBr\x8B", u"árvíztűrő"},
      // A box-drawing byte is a letter of its own too.
      {"a\xC9" "b", u"a╔b"},
      {"mappa\\rep.txt", u"mappa\\rep.txt"},
      {"mappa/rep.txt", u"mappa/rep.txt"},
      {"mappa\\", u"mappa\\"},
      {"c:rep.txt", u"c:rep.txt"},
      {"a:b", u"a:b"},  // b on drive A
      {"Z:\\tmp\\rep.txt", u"Z:\\tmp\\rep.txt"},
      {"..\\rep", u"..\\rep"},
      // Trailing blanks and dots, and device names, are Windows' own.
      {"rep. ", u"rep. "},
      {" rep", u" rep"},
      {"NUL", u"NUL"},
      {std::string(255, 'a'), std::u16string(255, u'a')},
      {"d\\" + std::string(255, 'a'), u"d\\" + std::u16string(255, u'a')},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::optional<std::u16string> name = windows_file_name(c.typed);
    ASSERT_TRUE(name.has_value()) << c.typed;
    EXPECT_TRUE(*name == c.name) << c.typed;
  }
}

TEST(WindowsNames, NamesWindowsCannotHold) {
  // clang-format off
  const std::string cannot[] = {
      "a<b", "a>b", "a\"b", "a|b", "a?b", "a*", "tab\there", "\x1F",  // forbidden characters
      "ab:c", "rep.txt:stream", "c:\\a:b", "1:rep", "::",             // a colon not a drive's
      " ", "   ",                                                    // blanks only
      std::string(256, 'a'), "d\\" + std::string(256, 'a') + "\\e",    // a part over 255
  };
  // clang-format on
  for (const std::string& typed : cannot) EXPECT_FALSE(windows_file_name(typed).has_value()) << typed;
}

TEST(WindowsNames, RefusalsOfTheFileSystem) {
  struct Case {
    unsigned long windows_error;
    int crt_errno;
    const char* message;
  };
  // errno as the Windows C runtime numbers it: 13 EACCES, 22 EINVAL, 24
  // EMFILE, 28 ENOSPC, 9 EBADF, 5 EIO.
  // clang-format off
  const Case cases[] = {
      {3, 2, "Invalid filename"},     // a missing folder
      {2, 2, "Invalid filename"},     {123, 22, "Invalid filename"},  // a name Windows cannot hold
      {161, 2, "Invalid filename"},   {206, 2, "Invalid filename"},   // a path over its limit
      {15, 2, "Invalid filename"},    {267, 22, "Invalid filename"},  {53, 2, "Invalid filename"},
      {5, 13, "File access denied"},  {5, 9, "File access denied"},   // a folder, or a read-only file
      {32, 13, "File access denied"}, {19, 13, "File access denied"}, {33, 13, "File access denied"},
      {4, 24, "Too many open files"}, {0, 24, "Too many open files"}, {112, 28, "Disk full"},
      {39, 28, "Disk full"},          {0, 28, "Disk full"},           {87, 22, "I/O error 22"},
      {0, 5, "I/O error 5"},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_EQ(windows_file_error_message(c.windows_error, c.crt_errno), c.message)
        << c.windows_error << " " << c.crt_errno;
}

TEST(WindowsNames, TheProgramsNameWithoutFolderAndExe) {
  struct Case {
    const char* argv0;
    const char* name;
  };
  const Case cases[] = {
      {"sqmult", "sqmult"},
      {"sqmult.exe", "sqmult"},
      {"SQMULT.EXE", "SQMULT"},
      {"Remdiv.Exe", "Remdiv"},
      {"C:\\Programok\\gcdeq.exe", "gcdeq"},
      {"..\\bin/crtmul.exe", "crtmul"},
      {"c:trialdiv", "trialdiv"},
      {"Z:\\tmp\\sqmult.exe.bak", "sqmult.exe.bak"},
      {"sqmult.com", "sqmult.com"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(windows_program_name(c.argv0), c.name) << c.argv0;
}

}  // namespace
}  // namespace platform

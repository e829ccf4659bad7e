// cp852term called without a terminal: the program's own bytes, the calls
// it takes and refuses, its answers and messages, and the program found (or
// not) in an installation's layout.
#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cp852term/testing.h"
#include "generated/program_list.h"
#include "generated/version.h"
#include "tests/support/code_pages.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace launcher_test;
using support::cp852;
using support::same_modes;
using support::valid_utf8;

TEST(Calls, WithoutATerminalTheBytesAreTheProgramsOwn) {
  const std::string inputs[] = {"\n5\n13\n7\nr.txt\nmegjegyz\x82s\n\n", "\nx\n"};
  for (const std::string& input : inputs) {
    Outcome direct = run_plain(SQMULT_PATH, {"sqmult"}, input);
    Outcome launched = run_plain(LAUNCHER_PATH, {"cp852term", "sqmult"}, input);
    ASSERT_TRUE(WIFEXITED(launched.status));
    EXPECT_EQ(launched.status, direct.status);
    EXPECT_EQ(launched.out, direct.out);
    EXPECT_EQ(launched.err, direct.err);
    EXPECT_NE(launched.out.find(cp852(" Nyomjon Enter -t ! ")), std::string::npos);
  }
}

// The build's programs as a sentence lists them: "sqmult, remdiv, gcdeq,
// crtmul or trialdiv".
std::string programs_listed(std::string_view last_joined_by) {
  std::string text;
  for (std::size_t i = 0; i < project::programs.size(); ++i) {
    if (i + 1 == project::programs.size() && i > 0) {
      text += ' ';
      text += last_joined_by;
      text += ' ';
    } else if (i > 0) {
      text += ", ";
    }
    text += project::programs[i];
  }
  return text;
}

// A wrong call gets one line on standard error and 2: what is wrong, and
// each of the programs, by name.
TEST(Calls, TakesOnlyTheNameOfAProgram) {
  const std::string programs = programs_listed("or");
  auto unknown = [&](const char* name) {
    return "cp852term: unknown program \"" + std::string(name) + "\": PROGRAM is " + programs + "\n";
  };
  auto option = [](const char* name) {
    return "cp852term: unknown option \"" + std::string(name) + "\": usage: cp852term PROGRAM, or cp852term --help\n";
  };
  const std::pair<std::vector<std::string>, std::string> calls[] = {
      {{"cp852term"}, "cp852term: which program? usage: cp852term PROGRAM, where PROGRAM is " + programs + "\n"},
      {{"cp852term", "unknown"}, unknown("unknown")},
      {{"cp852term", "../sqmult/sqmult"}, unknown("../sqmult/sqmult")},
      {{"cp852term", "/bin/sh"}, unknown("/bin/sh")},
      {{"cp852term", "SQMULT"}, unknown("SQMULT")},
      {{"cp852term", "", "sqmult"}, unknown("")},
      {{"cp852term", "-h"}, option("-h")},
      {{"cp852term", "--helpx"}, option("--helpx")},
      {{"cp852term", "--", "sqmult"}, option("--")},
  };
  for (const auto& [call, said] : calls) {
    SCOPED_TRACE(call.size() > 1 ? call[1] : "(nothing)");
    Outcome outcome = run_plain(LAUNCHER_PATH, call, "");
    EXPECT_EQ(ending(outcome.status), exited(2));
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, said);
  }
}

// --help and --version answer on standard output and end: no program is
// looked for (here there is none beside the launcher), none is started.
TEST(Calls, AnswersHelpAndVersion) {
  support::TempFolder folder("cp852term");
  fs::copy_file(LAUNCHER_PATH, folder.path() / "cp852term");
  std::string alone = (folder.path() / "cp852term").string();
  const std::string version = "cp852term (student-console-programs) " + std::string(frame::project_version) + "\n";
  const std::pair<std::vector<std::string>, std::string> calls[] = {
      {{"cp852term", "--help"}, "Usage: cp852term PROGRAM [ARGUMENT...]\n"},
      {{"cp852term", "--help", "sqmult", "extra"}, "Usage: cp852term PROGRAM [ARGUMENT...]\n"},
      {{"cp852term", "--version"}, version},
      {{"cp852term", "--version", "--help"}, version},
  };
  for (const auto& [call, begins] : calls) {
    SCOPED_TRACE(call.back());
    Outcome outcome = run_plain(alone.c_str(), call, "");
    EXPECT_EQ(ending(outcome.status), exited(0));
    EXPECT_TRUE(outcome.out.starts_with(begins)) << outcome.out;
    EXPECT_EQ(outcome.err, "");
    for (char c : outcome.out) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "not plain ASCII: " << int(c);
  }
  Outcome usage = run_plain(alone.c_str(), {"cp852term", "--help"}, "");
  std::string programs_line = "\n  ";
  programs_line += programs_listed("and");
  programs_line += '\n';
  for (const std::string& line : {programs_line, std::string("\n  --version  "), std::string("man cp852term\n")})
    EXPECT_NE(usage.out.find(line), std::string::npos) << line << " is not in the usage:\n" << usage.out;

  // An answer that cannot be written is the launcher's own failure.
  Outcome full = run_plain(alone.c_str(), {"cp852term", "--help"}, "", "/dev/full");
  EXPECT_EQ(ending(full.status), exited(125));
  EXPECT_EQ(full.err, "cp852term: write error: " + std::string(std::strerror(ENOSPC)) + "\n");
}

// Not there, the program is said to be missing, in the one place an
// installation keeps it, whether it is asked for by name or the launcher is
// called by its name (where bin/sqmult, the link, is the launcher itself:
// neither taken for the program nor named among the places). A program in
// the build tree's layout about the installation (its own folder in the
// prefix) is not one of its places.
TEST(Calls, SaysSoWhenTheProgramIsNotThere) {
  for (bool beside_in_the_build_trees_layout : {false, true}) {
    SCOPED_TRACE(beside_in_the_build_trees_layout ? "a program in <prefix>/sqmult/" : "no program");
    Installation installation(false);
    if (beside_in_the_build_trees_layout) {
      fs::create_directory(installation.folder() / "sqmult");
      fs::copy_file(SQMULT_PATH, installation.folder() / "sqmult" / "sqmult");
    }
    const std::string said = "cp852term: sqmult was not found: " +
                             fs::weakly_canonical(installation.program()).string() + " is not an executable file\n";
    const std::pair<fs::path, std::vector<std::string>> calls[] = {
        {installation.launcher(), {"cp852term", "sqmult"}},
        {installation.bin() / "sqmult", {"sqmult"}},
    };
    for (const auto& [executable, argv] : calls) {
      SCOPED_TRACE(argv[0]);
      Outcome outcome = run_plain(executable.c_str(), argv, "\n");
      EXPECT_EQ(ending(outcome.status), exited(127));
      EXPECT_EQ(outcome.err, said);
      EXPECT_EQ(outcome.out, "");
    }
  }
}

// The arguments after the program's name are the program's, whether the
// launcher is called by the program's name, as bin/sqmult, or as
// cp852term sqmult: it runs that program from the installation's libexec/
// with them. Without a terminal the bytes are the program's own, whatever
// the path it is called by; an option reaches the program, which answers
// it.
TEST(Calls, TheArgumentsAfterTheProgramsNameAreThePrograms) {
  Installation installation;
  const std::string link = (installation.bin() / "sqmult").string();
  const std::string launcher = installation.launcher().string();
  const std::string version = "sqmult (student-console-programs) " + std::string(frame::project_version) + "\n";
  struct Call {
    const std::string& executable;
    std::vector<std::string> argv;
    std::string input;
    std::string begins;  // the output's beginning, or empty: the program's own run on that input
  };
  const Call calls[] = {
      {link, {"sqmult"}, "\n5\n13\n7\n\n\n", ""},
      {link, {link}, "\nx\n", ""},
      {link, {"sqmult", "--version"}, "", version},
      {link, {"sqmult", "--help"}, "", "Usage: sqmult"},
      {link, {"sqmult", "extra", "--version"}, "", version},
      {launcher, {"cp852term", "sqmult", "--help"}, "", "Usage: sqmult"},
      {launcher, {"cp852term", "sqmult", "--version"}, "", version},
      {launcher, {"cp852term", "sqmult", "extra"}, "\n5\n13\n7\n\n\n", ""},
  };
  for (const Call& call : calls) {
    SCOPED_TRACE(call.argv.back());
    Outcome launched = run_plain(call.executable.c_str(), call.argv, call.input);
    ASSERT_TRUE(WIFEXITED(launched.status));
    if (call.begins.empty()) {
      Outcome direct = run_plain(SQMULT_PATH, {"sqmult"}, call.input);
      EXPECT_EQ(launched.status, direct.status);
      EXPECT_EQ(launched.out, direct.out);
      EXPECT_EQ(launched.err, direct.err);
    } else {
      EXPECT_EQ(WEXITSTATUS(launched.status), 0);
      EXPECT_TRUE(launched.out.starts_with(call.begins)) << launched.out;
      EXPECT_EQ(launched.err, "");
    }
  }
}

// On the user's UTF-8 terminal the program called by its name shows its
// letters converted, as through cp852term sqmult.
TEST(Calls, CalledByAProgramsNameOnAUtf8TerminalShowsItConverted) {
  Installation installation;
  support::TempFolder folder("cp852term");
  UserTerminal terminal(folder.path(), {.executable = (installation.bin() / "sqmult").string(),
                                        .argv = std::vector<std::string>{"sqmult"}});
  ASSERT_TRUE(terminal.started());
  EXPECT_SHOWN(terminal, " Nyomjon Enter -t ! ");
  EXPECT_NE(terminal.shown().find(" *          Készítette: a program szerzője, 2011               * "),
            std::string::npos)
      << terminal.what_was_shown();
  for (const char* keys : {"\r", "5\r", "13\r", "7\r", "\r"}) terminal.type(keys);
  EXPECT_SHOWN(terminal, "5^13 = 5 (mod 7) ");
  EXPECT_SHOWN(terminal, " Köszönöm a munkát! Nyomjon Enter -t ! ");
  terminal.type("\r");
  std::optional<int> status = terminal.wait_end();
  ASSERT_TRUE(status.has_value()) << terminal.what_was_shown();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_TRUE(valid_utf8(terminal.shown())) << terminal.what_was_shown();
  EXPECT_TRUE(same_modes(terminal.modes(), terminal.modes_before()));
}

// A launcher that cannot read its own path (/proc/self/exe: no /proc, or, as
// here, a path longer than the system's 4096 bytes) cannot find the programs
// beside it: it says why, in one line, and ends with 125.
TEST(Calls, SaysSoWhenItCannotFindItsOwnFolder) {
  support::TempFolder folder("cp852term");
  // Folders in folders, each held open, as no path can name the last.
  const std::string name(200, 'd');
  std::vector<int> levels = {::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  struct Emptied {
    std::vector<int>& levels;
    const std::string& name;
    ~Emptied() {
      ::unlinkat(levels.back(), "cp852term", 0);
      ::unlinkat(levels.back(), name.c_str(), AT_REMOVEDIR);  // made, and not opened
      for (std::size_t i = levels.size() - 1; i > 0; --i) {
        ::close(levels[i]);
        ::unlinkat(levels[i - 1], name.c_str(), AT_REMOVEDIR);
      }
      ::close(levels[0]);
    }
  } emptied{levels, name};
  for (std::size_t length = 0; length <= 4096; length += name.size() + 1) {
    ASSERT_EQ(::mkdirat(levels.back(), name.c_str(), 0700), 0) << std::strerror(errno);
    const int level = ::openat(levels.back(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(level, 0) << std::strerror(errno);
    levels.push_back(level);
  }
  const std::string launcher = support::read_file(LAUNCHER_PATH);
  const int copy = ::openat(levels.back(), "cp852term", O_WRONLY | O_CREAT | O_CLOEXEC, 0700);
  ASSERT_GE(copy, 0);
  ASSERT_EQ(::write(copy, launcher.data(), launcher.size()), static_cast<ssize_t>(launcher.size()));
  ::close(copy);

  Outcome outcome = run_plain("./cp852term", {"cp852term", "sqmult"}, "", nullptr, levels.back());
  EXPECT_EQ(ending(outcome.status), exited(125));
  // (A sanitizer's runtime, where there is one, says first that it cannot
  // read the path either.)
  const std::string said =
      "cp852term: cannot find the launcher's own folder: " + std::string(std::strerror(ENAMETOOLONG)) + "\n";
  EXPECT_TRUE(outcome.err.ends_with(said) && outcome.err.find("cp852term:") == outcome.err.size() - said.size())
      << outcome.err;
  EXPECT_EQ(outcome.out, "");
}

// An executable's program interpreter, as its PT_INTERP program header
// names it (a 64-bit ELF file of the machine's own byte order); empty when
// it names none. Read from the headers: what stands before the name in the
// file (a build ID, with newer linkers) is no separator to look for.
std::string loader_in(const std::string& bytes) {
  Elf64_Ehdr header;
  if (bytes.size() < sizeof header) return {};
  std::memcpy(&header, bytes.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return {};
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr program;
    const std::size_t at = header.e_phoff + std::size_t{i} * header.e_phentsize;
    if (at + sizeof program > bytes.size()) return {};
    std::memcpy(&program, bytes.data() + at, sizeof program);
    if (program.p_type != PT_INTERP || program.p_offset + program.p_filesz > bytes.size()) continue;
    const std::string name = bytes.substr(program.p_offset, program.p_filesz);
    return name.substr(0, name.find('\0'));
  }
  return {};
}

// A program file that is there but cannot be run: 126, as a shell gives,
// with the file's name and the reason, one line. Its interpreter missing
// (a script's, an executable's loader) is no program missing: the
// interpreter is named.
TEST(Calls, SaysSoWhenTheProgramCannotBeRun) {
  const std::string sqmult = support::read_file(SQMULT_PATH);
  const std::string loader = loader_in(sqmult);
  ASSERT_FALSE(loader.empty()) << "the program names no loader";
  std::string nowhere = loader;  // the same length, so that the executable keeps its layout
  nowhere[nowhere.rfind('/') + 1] = 'X';
  std::string without_its_loader = sqmult;
  without_its_loader.replace(without_its_loader.find(loader), loader.size(), nowhere);

  struct Case {
    const char* what;
    std::string file;
    bool executable;
    std::string reason;
  };
  const Case cases[] = {
      {"not executable", sqmult, false, std::strerror(EACCES)},
      {"a script whose interpreter is not there", "#!/nowhere/sh -e\nexit 0\n", true,
       "its interpreter /nowhere/sh is not there"},
      {"an executable whose loader is not there", without_its_loader, true,
       "its interpreter " + nowhere + " is not there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::TempFolder folder("cp852term");
    fs::create_directory(folder.path() / "bin");
    fs::copy_file(LAUNCHER_PATH, folder.path() / "bin" / "cp852term");
    const fs::path program = folder.path() / "bin" / "sqmult";
    support::write_file(program, c.file);
    fs::permissions(program, c.executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    const std::string alone = (folder.path() / "bin" / "cp852term").string();
    Outcome outcome = run_plain(alone.c_str(), {"cp852term", "sqmult"}, "");
    EXPECT_EQ(ending(outcome.status), exited(126));
    EXPECT_EQ(outcome.err, "cp852term: cannot run " + fs::weakly_canonical(program).string() + ": " + c.reason + "\n");
    EXPECT_EQ(outcome.out, "");
  }
}

}  // namespace

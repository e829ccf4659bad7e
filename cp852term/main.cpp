// cp852term PROGRAM [ARGUMENT...]: runs one of the programs, whose console
// is code page 852, on a terminal of any other character set. On a
// terminal, the program gets a pseudo-terminal of its own (session.h): its
// output is shown converted to the locale's character set, the keys typed
// reach it in code page 852. When only the input is a terminal (sqmult |
// tee log), the keys are converted and the output is the program's own
// (keys.h).
//
// Where nothing needs converting (the locale's character set is code page
// 852 already, or neither input nor output is a terminal), the program is
// started directly instead, untouched.
//
// Called by a program's name (an installation's bin/sqmult is a link to the
// launcher), it runs that program the same way, so that a student types the
// program's name on any terminal. Either way the arguments after the
// program's name are the program's.
//
// cp852term --help, cp852term --version: the usage, the version.
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cp852term/charset.h"
#include "cp852term/keys.h"
#include "cp852term/launch.h"
#include "cp852term/programs.h"
#include "cp852term/session.h"
#include "generated/version.h"
#include "platform/write_all.h"

namespace {

using namespace cp852term;

// Names or paths as a sentence lists them: "A", "A or B", "A, B or C".
template <typename Items>
std::string listed(const Items& items, std::string_view last_joint) {
  std::string list;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) list += i + 1 == items.size() ? last_joint : ", ";
    list += items[i];
  }
  return list;
}

// The programs' names, as in "sqmult, remdiv, gcdeq, crtmul or trialdiv".
std::string program_names(std::string_view last_joint) { return listed(programs, last_joint); }

// clang-format off
std::string usage() {
  return "Usage: cp852term PROGRAM [ARGUMENT...]\n"
         "  or:  cp852term --help | --version\n"
         "Runs PROGRAM on a terminal of any character set. PROGRAM is one of\n"
         "  " + program_names(" and ") + "\n"
         "whose console is code page 852: cp852term shows what it writes in the\n"
         "terminal's character set and hands it what is typed in code page 852.\n"
         "That character set is the locale's (LC_ALL, LC_CTYPE, LANG); in the C or\n"
         "POSIX locale, and when the locale is not installed, it is UTF-8.\n"
         "The arguments after PROGRAM are PROGRAM's own, as in cp852term sqmult --help.\n"
         "Called by a program's name (a link to cp852term named sqmult, as in an\n"
         "installation's bin/), it runs that program, with the arguments given.\n"
         "\n"
         "  --help     display this help and exit\n"
         "  --version  output version information and exit\n"
         "\n"
         "Exit status: PROGRAM's own; ended by signal N (128+N in the shell), it ends\n"
         "by signal N too; 2 for a wrong call; 125, 126 or 127 when PROGRAM cannot be\n"
         "started.\n"
         "\n"
         "Manual page: man cp852term\n";
}
// clang-format on

// The answer to --help or --version; one that cannot be written is the
// launcher's own failure.
int answer(const std::string& text) {
  if (platform::write_all(1, text)) return 0;
  say_error(std::string("write error: ") + std::strerror(errno));
  return exit_failure;
}

// The exit code of a call that runs no program: --help and --version
// answered, or a wrong call said in one line. Nothing when the call names
// one of the programs (and perhaps arguments for it).
std::optional<int> answered_at_once(int argc, char** argv) {
  const std::string names = program_names(" or ");
  if (argc < 2) {
    say_error("which program? usage: cp852term PROGRAM, where PROGRAM is " + names);
    return exit_usage;
  }
  std::string_view name = argv[1];
  if (name == "--help") return answer(usage());
  if (name == "--version")
    return answer("cp852term (" + std::string(frame::package_name) + ") " + std::string(frame::project_version) + "\n");
  if (name.starts_with("-")) {
    say_error("unknown option \"" + std::string(name) + "\": usage: cp852term PROGRAM, or cp852term --help");
    return exit_usage;
  }
  if (!known_program(name)) {
    say_error("unknown program \"" + std::string(name) + "\": PROGRAM is " + names);
    return exit_usage;
  }
  return std::nullopt;
}

// The program whose name the launcher is called by, as /usr/bin/sqmult is a
// link to it; nothing when it is called as cp852term (or by any other name).
std::optional<std::string_view> called_as_program(int argc, char** argv) {
  if (argc < 1 || argv[0] == nullptr) return std::nullopt;
  std::string_view called = argv[0];
  if (std::size_t slash = called.rfind('/'); slash != std::string_view::npos) called.remove_prefix(slash + 1);
  if (!known_program(called)) return std::nullopt;
  return called;
}

// The locale that the environment names for characters, as setlocale reads it.
std::string named_locale() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') return value;
  return "C";
}

// The character set of the user's terminal, from the environment's locale;
// a locale that is not installed is said in one line.
std::string codeset_of_terminal() {
  const char* locale = std::setlocale(LC_CTYPE, "");
  if (locale == nullptr)
    say_error("the locale " + named_locale() + " is not installed; the terminal is taken to show UTF-8");
  return terminal_codeset(locale != nullptr ? locale : "", ::nl_langinfo(CODESET));
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view name;
  std::vector<std::string> arguments;
  if (std::optional<std::string_view> called = called_as_program(argc, argv)) {
    name = *called;
    arguments.assign(argv + 1, argv + argc);
  } else {
    if (std::optional<int> answered = answered_at_once(argc, argv)) return *answered;
    name = argv[1];
    arguments.assign(argv + 2, argv + argc);
  }

  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    say_error("cannot find the launcher's own folder: " + error.message());
    return exit_failure;
  }
  std::optional<std::filesystem::path> program = find_program(self, name);
  if (!program) {
    if (std::optional<std::filesystem::path> there = find_program_file(self, name)) {
      say_error("cannot run " + there->string() + ": " + std::strerror(EACCES));
      return exit_cannot_run;
    }
    const std::vector<std::filesystem::path> looked = places_looked(self, name);
    say_error(std::string(name) + " was not found: " +
              (looked.size() == 1 ? looked[0].string() + " is not" : "none of " + listed(looked, " and ") + " is") +
              " an executable file");
    return exit_not_found;
  }

  const Command command{*program, std::move(arguments)};
  const bool keys = ::isatty(0), screen = ::isatty(1);
  if (!keys && !screen) return exec_program(command);
  const std::string codeset = codeset_of_terminal();
  if (is_cp852(codeset)) return exec_program(command);
  if (!screen) return run_with_keys_converted(command, name, codeset);
  return run_converted(command, name, codeset);
}

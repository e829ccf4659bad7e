/*
 * Chooses between a program's dialogue and a short text answer, from its command line. The main
 * routine opens the platform session, sorts the arguments into a request, then either hands the
 * descriptors to the dialogue's runner and returns its code, or writes the usage or version text
 * to the output descriptor and turns success or failure into 0 or 1.
 */
#include "frame/program_main.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "generated/version.h"
#include "platform/platform.h"
#include "platform/write_all.h"

namespace frame {

Request requested(std::span<const char* const> arguments) {
  for (const char* argument : arguments) {
    // A string_view cannot be built from a null pointer, so a null entry ends the scan.
    if (argument == nullptr) break;
    std::string_view a = argument;
    if (a == "--") break;
    if (a == "--help") return Request::help;
    if (a == "--version") return Request::version;
  }
  return Request::dialogue;
}

std::string usage(const ProgramTexts& texts) {
  const std::string name(texts.name);
  return "Usage: " + name + " [--help | --version]\n" +                                    //
         std::string(texts.summary) + ".\n" +                                              //
         "\n" +                                                                            //
         "Started without arguments, " + name + " holds its dialogue: the questions,\n" +  //
         "the work step by step and an optional report file, all in Hungarian.\n" +        //
         "Its console is code page 852; on a UTF-8 terminal start it as\n" +               //
         "  cp852term " + name + "\n" +                                                    //
         "which shows the dialogue in UTF-8 and takes accented letters as typed.\n" +      //
         "\n" +                                                                            //
         "  --help     display this help and exit\n" +                                     //
         "  --version  output version information and exit\n" +                            //
         "\n" +                                                                            //
         "Manual page: man " + name + "\n";
}

std::string version(const ProgramTexts& texts) {
  return std::string(texts.name) + " (" + std::string(package_name) + ") " + std::string(project_version) + "\n";
}

int program_main(const ProgramTexts& texts, void (*routine)(Run&), int argc, const char* const* argv, Descriptors fds) {
  // Opened before anything is written and destroyed only after the return value is worked out, so
  // it covers every path below.
  const platform::ProgramSession session;
  const char* argv0 = argc > 0 && argv[0] ? argv[0] : "";
  // The argc test also guards the cast: with argc 0, argc - 1 would become a huge span length.
  Request request = argc > 1 ? requested(std::span(argv + 1, static_cast<std::size_t>(argc - 1))) : Request::dialogue;
  if (request == Request::dialogue) return run_program(texts, routine, argv0, fds);

  if (platform::write_all(fds.output, request == Request::help ? usage(texts) : version(texts))) return 0;
  // Copied at once, because building the message and the second write may change errno.
  const int error = errno;
  platform::write_all(fds.error, std::string(texts.name) + ": write error: " + std::strerror(error) + "\n");
  return 1;
}

}  // namespace frame

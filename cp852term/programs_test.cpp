#include "cp852term/programs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(Programs, OnlyTheProgramsBareNames) {
  for (const char* name : {"sqmult", "remdiv", "gcdeq", "crtmul", "trialdiv"})
    EXPECT_TRUE(cp852term::known_program(name));
  // The whole string is compared, so a change of case, a space, a path or a suffix is enough to be
  // refused.
  for (const char* name : {"", "SQMULT", "sqmult ", " sqmult", "./sqmult", "../sqmult/sqmult", "/usr/bin/sqmult",
                           "sqmult;sh", "sh", "cp852term", "sqmult.exe"})
    EXPECT_FALSE(cp852term::known_program(name)) << '"' << name << '"';
}

// A folder that may hold a launcher's bin/ and the programs about it.
class Folder : public support::TempFolder {
 public:
  Folder() : support::TempFolder("cp852term") {}
  void file(const fs::path& relative, fs::perms perms) {
    fs::create_directories((path() / relative).parent_path());
    support::write_file(path() / relative, "#!/bin/sh\n");
    fs::permissions(path() / relative, perms);
  }
  // bin/<name> as a link to the launcher beside it, as an installation has.
  void link_to_launcher(const char* name) { fs::create_symlink("cp852term", path() / "bin" / name); }
};

struct Layout {
  const char* what;
  std::function<void(Folder&)> make;
  const char* found;                      // relative to the folder, or nullptr
  const char* launcher = "bin/cp852term";  // relative to the folder
};

constexpr auto exe = fs::perms::owner_all;
constexpr auto plain = fs::perms::owner_read | fs::perms::owner_write;
constexpr const char* installed = "libexec/student-console-programs/sqmult";

// Each layout made in a folder of its own, with the launcher, an executable
// file, as bin/cp852term (or where the layout says): what the finder finds
// there for sqmult.
template <std::size_t N>
void check_layouts(const Layout (&layouts)[N],
                   std::optional<fs::path> (*find)(const fs::path& launcher, std::string_view name)) {
  for (const Layout& layout : layouts) {
    Folder folder;
    folder.file(layout.launcher, exe);
    layout.make(folder);
    std::optional<fs::path> found = find(folder.path() / layout.launcher, "sqmult");
    if (layout.found) {
      ASSERT_TRUE(found.has_value()) << layout.what;
      EXPECT_TRUE(fs::equivalent(*found, folder.path() / layout.found)) << layout.what << ": " << *found;
    } else {
      EXPECT_FALSE(found.has_value()) << layout.what << ": " << *found;
    }
  }
}

constexpr const char* in_the_build_tree = "cp852term/cp852term";

TEST(Programs, FoundInTheInstallationBesideTheLauncherOrInTheBuildTree) {
  const Layout layouts[] = {
      {"installed: bin/sqmult a link to the launcher, the program in libexec",
       [](Folder& f) {
         f.link_to_launcher("sqmult");
         f.file(installed, exe);
       },
       installed},
      {"installed, without the link", [](Folder& f) { f.file(installed, exe); }, installed},
      {"the link alone is the launcher, no program", [](Folder& f) { f.link_to_launcher("sqmult"); }, nullptr},
      {"beside the launcher", [](Folder& f) { f.file("bin/sqmult", exe); }, "bin/sqmult"},
      {"the build tree", [](Folder& f) { f.file("sqmult/sqmult", exe); }, "sqmult/sqmult", in_the_build_tree},
      {"the build tree: there alone",
       [](Folder& f) {
         f.file(installed, exe);
         f.file("cp852term/sqmult", exe);
       },
       nullptr, in_the_build_tree},
      {"an installation takes no build tree's layout", [](Folder& f) { f.file("sqmult/sqmult", exe); }, nullptr},
      {"libexec before the others",
       [](Folder& f) {
         f.file(installed, exe);
         f.file("bin/sqmult", exe);
         f.file("sqmult/sqmult", exe);
       },
       installed},
      {"beside, with a build tree's layout about it",
       [](Folder& f) {
         f.file("bin/sqmult", exe);
         f.file("sqmult/sqmult", exe);
       },
       "bin/sqmult"},
      {"not executable", [](Folder& f) { f.file(installed, plain); }, nullptr},
      {"a folder of that name", [](Folder& f) { f.file("libexec/student-console-programs/sqmult/sqmult", exe); },
       nullptr},
      {"nowhere", [](Folder&) {}, nullptr},
  };
  check_layouts(layouts, cp852term::find_program);
}

// A program that is there but cannot be run is told apart from one that is
// not there at all; the launcher's own link is not the program.
TEST(Programs, AFileThatCannotBeRunIsStillThere) {
  const Layout layouts[] = {
      {"not executable in libexec", [](Folder& f) { f.file(installed, plain); }, installed},
      {"not executable beside the launcher", [](Folder& f) { f.file("bin/sqmult", plain); }, "bin/sqmult"},
      {"not executable in the build tree", [](Folder& f) { f.file("sqmult/sqmult", plain); }, "sqmult/sqmult",
       in_the_build_tree},
      {"executable", [](Folder& f) { f.file(installed, exe); }, installed},
      {"the link to the launcher", [](Folder& f) { f.link_to_launcher("sqmult"); }, nullptr},
      {"a folder of that name beside the launcher", [](Folder& f) { f.file("bin/sqmult/sqmult", exe); }, nullptr},
      {"nowhere", [](Folder&) {}, nullptr},
  };
  check_layouts(layouts, cp852term::find_program_file);
}

// Where the program was looked for, as the message that it is not there
// names them: never the launcher's own link.
TEST(Programs, ThePlacesLookedInAreNeverTheLauncher) {
  const std::string libexec = "libexec/student-console-programs/sqmult";
  const struct {
    const char* what;
    const char* launcher;
    bool link;
    std::vector<std::string> looked;
  } cases[] = {
      {"installed, with the link", "bin/cp852term", true, {libexec}},
      {"installed, without the link", "bin/cp852term", false, {libexec, "bin/sqmult"}},
      {"the build tree", in_the_build_tree, false, {"sqmult/sqmult"}},
  };
  for (const auto& c : cases) {
    Folder folder;
    folder.file(c.launcher, exe);
    if (c.link) folder.link_to_launcher("sqmult");
    std::vector<fs::path> expected;
    for (const std::string& place : c.looked) expected.push_back(folder.path() / place);
    EXPECT_EQ(cp852term::places_looked(folder.path() / c.launcher, "sqmult"), expected) << c.what;
  }
}

}  // namespace

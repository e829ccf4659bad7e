// What a console window shows, for the tests of the Windows build under
// wine (tests/windows/installer_test.sh): the screen of the console of a
// running program, found by its file name, from the top to the cursor's
// line, as UTF-8 lines without their trailing blanks, then a line with the
// cursor's column and row; or, with --wait, the program's end.
//   console_screen PROGRAM.exe          exits with 0 when it wrote the screen,
//                                       2 when no such program runs, 1 when
//                                       its console cannot be read
//   console_screen --wait PROGRAM.exe   writes "waiting" once it holds the
//                                       running program, then "exit N" when
//                                       it has ended with exit code N
// While it reads a screen it is one more process on that console, so it is
// not started where that count matters; waiting attaches to nothing.
#include <windows.h>
// after windows.h, whose types it uses
#include <tlhelp32.h>

#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

namespace {

DWORD process_named(const wchar_t* name) {
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  DWORD found = 0;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry))
    if (::_wcsicmp(entry.szExeFile, name) == 0) found = entry.th32ProcessID;
  ::CloseHandle(snapshot);
  return found;
}

std::string utf8(const wchar_t* text, int length) {
  if (length == 0) return {};
  int size = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, length, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

bool say(HANDLE output, const std::string& text) {
  DWORD written = 0;
  return ::WriteFile(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
}

// The screen, read while attached to the program's console.
bool read_screen(std::string& shown) {
  HANDLE screen = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (screen == INVALID_HANDLE_VALUE || !::GetConsoleScreenBufferInfo(screen, &info)) return false;
  std::vector<wchar_t> line(static_cast<std::size_t>(info.dwSize.X));
  for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
    DWORD read = 0;
    if (!::ReadConsoleOutputCharacterW(screen, line.data(), static_cast<DWORD>(line.size()), COORD{0, row}, &read))
      return false;
    int length = static_cast<int>(read);
    while (length > 0 && line[static_cast<std::size_t>(length) - 1] == L' ') --length;
    shown += utf8(line.data(), length) + "\n";
  }
  shown += "cursor " + std::to_string(info.dwCursorPosition.X) + " " + std::to_string(info.dwCursorPosition.Y) + "\n";
  ::CloseHandle(screen);
  return true;
}

int show_screen(HANDLE output, const wchar_t* name) {
  DWORD program = process_named(name);
  if (program == 0) return 2;
  ::FreeConsole();
  if (!::AttachConsole(program)) return process_named(name) == 0 ? 2 : 1;
  std::string shown;
  bool read = read_screen(shown);
  ::FreeConsole();
  return read && say(output, shown) ? 0 : 1;
}

int wait_for_end(HANDLE output, const wchar_t* name) {
  DWORD id = process_named(name);
  HANDLE program = id == 0 ? nullptr : ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  if (program == nullptr) return 2;
  DWORD code = 0;
  if (!say(output, "waiting\n") || ::WaitForSingleObject(program, INFINITE) != WAIT_OBJECT_0 ||
      !::GetExitCodeProcess(program, &code))
    return 1;
  return say(output, "exit " + std::to_string(code) + "\n") ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);  // the pipe to the test, kept across the console's change
  if (argc == 3 && std::wstring_view(argv[1]) == L"--wait") return wait_for_end(output, argv[2]);
  if (argc == 2) return show_screen(output, argv[1]);
  return 1;
}

// RunProcess on Windows: CreateProcessW with a UTF-16 command line quoted the way the C
// runtime splits it again, and one thread per captured stream. The streams are read as text, as
// a reader on Windows reads them: the CR LF that a program's text-mode output ends its lines
// with becomes LF, so the results compare with those of the Linux build.
#ifdef _WIN32

#include <windows.h>

#include <stdexcept>
#include <thread>

#include "tests/support/run_process.h"

namespace rasterbok::testing {
namespace {

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

std::wstring WideOfPath(const std::filesystem::path& path) { return path.native(); }

// One argument as CommandLineToArgvW and the C runtime read it back: backslashes are literal
// except before a quote, where they are doubled.
std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

bool SameName(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// The test's environment with the changes made, as a block of NUL-terminated entries.
std::wstring EnvironmentBlock(const std::map<std::string, std::optional<std::string>>& changes) {
  std::wstring block;
  if (wchar_t* strings = GetEnvironmentStringsW()) {
    for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1) {
      const std::wstring text = entry;
      const std::wstring name = text.substr(0, text.find(L'=', 1));
      bool changed = false;
      for (const auto& change : changes) changed = changed || SameName(name, Wide(change.first));
      if (!changed) block += text + L'\0';
    }
    FreeEnvironmentStringsW(strings);
  }
  for (const auto& [name, value] : changes) {
    if (value) block += Wide(name) + L"=" + Wide(*value) + L'\0';
  }
  return block + L'\0';
}

void ReadAll(HANDLE pipe, std::string& sink) {
  char buffer[65536];
  DWORD got = 0;
  std::string bytes;
  while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' || i + 1 == bytes.size() || bytes[i + 1] != '\n') sink += bytes[i];
  }
}

struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
};

Pipe InheritedWritePipe() {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Pipe pipe;
  if (!CreatePipe(&pipe.read, &pipe.write, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
  SetHandleInformation(pipe.read, HANDLE_FLAG_INHERIT, 0);
  return pipe;
}

}  // namespace

ProcessResult RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const ProcessOptions& options) {
  std::wstring commandLine = Quoted(WideOfPath(program));
  for (const std::string& argument : args) commandLine += L" " + Quoted(Wide(argument));
  std::wstring environment = EnvironmentBlock(options.environment);

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  const Pipe out = InheritedWritePipe();
  const Pipe err = InheritedWritePipe();

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = out.write;
  startup.hStdError = err.write;
  PROCESS_INFORMATION process{};
  const std::wstring folder = options.workingDirectory.empty() ? std::wstring() : WideOfPath(options.workingDirectory);
  // Wine, on a busy machine, now and then fails a start with ERROR_INTERNAL_ERROR; a moment later
  // the same start succeeds.
  BOOL started = FALSE;
  DWORD startError = 0;
  for (int attempt = 0; attempt < 5; ++attempt) {
    started = CreateProcessW(WideOfPath(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                             CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(),
                             folder.empty() ? nullptr : folder.c_str(), &startup, &process);
    startError = GetLastError();
    if (started || startError != ERROR_INTERNAL_ERROR) break;
    Sleep(200);
  }
  CloseHandle(input);
  CloseHandle(out.write);
  CloseHandle(err.write);
  if (!started) {
    CloseHandle(out.read);
    CloseHandle(err.read);
    throw std::runtime_error("cannot start " + program.string() + ": error " + std::to_string(startError));
  }

  ProcessResult result;
  std::thread errorReader([&] { ReadAll(err.read, result.err); });
  ReadAll(out.read, result.out);
  errorReader.join();
  CloseHandle(out.read);
  CloseHandle(err.read);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  result.exitStatus = static_cast<int>(code);
  return result;
}

}  // namespace rasterbok::testing

#endif  // _WIN32

#include "windows_host.h"

#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ascii.h"
#include "path_names.h"
#include "start_rule.h"
#include "windows_command_line.h"
#include "windows_conditions.h"
#include "windows_stop_deferral.h"

namespace newsjuggle::host {
namespace {

constexpr DWORD kPauseBeforeKeyWaitMilliseconds = 250;
constexpr wchar_t kUnmappableCharacter = L'?';
constexpr char kDriveSeparator = ':';
constexpr char kPathSeparator = '\\';
// The system takes either in a path.
constexpr std::string_view kPathSeparators = "\\/";
constexpr const char* kNullDevicePath = "NUL";
// Runs in one directory share a mutex named after the directory's volume
// and index there; "Global" reaches runs in every session, such as a
// scheduled task's and an operator's.
constexpr char kDirectoryLockNameFormat[] = "Global\\newsjuggle-directory-%08lx-%016llx";
// Device types of the system's own device information.
constexpr ULONG kNullDeviceType = 0x15;
constexpr ULONG kConsoleDeviceType = 0x50;

Condition lastCondition() { return conditionOfSystemError(GetLastError()); }

// An environment string as DOS keeps it, its name in upper case: Windows
// compares names without case and spells some in mixed case ("ComSpec").
// A leading '=' belongs to the name (the system's "=C:" strings).
std::string dosEnvironmentString(std::string entry) {
  std::size_t nameEnd = entry.find('=', 1);
  for (std::size_t i = 0; i < std::min(nameEnd, entry.size()); ++i) {
    entry[i] = asciiUpper(entry[i]);
  }
  return entry;
}

std::wstring toWide(std::string_view oem) {
  if (oem.empty()) return {};
  int length = MultiByteToWideChar(CP_OEMCP, 0, oem.data(), static_cast<int>(oem.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_OEMCP, 0, oem.data(), static_cast<int>(oem.size()), wide.data(), length);
  return wide;
}

}  // namespace

std::string oemFromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  int length =
      WideCharToMultiByte(CP_OEMCP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string oem(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_OEMCP, 0, wide.data(), static_cast<int>(wide.size()), oem.data(), length, nullptr, nullptr);
  return oem;
}

namespace {

DWORD desiredAccess(HostAccess access) {
  switch (access) {
    case HostAccess::ReadOnly: return GENERIC_READ;
    case HostAccess::WriteOnly: return GENERIC_WRITE;
    case HostAccess::ReadWrite: return GENERIC_READ | GENERIC_WRITE;
  }
  return GENERIC_READ;
}

// Others may read, write, rename and delete the file while it is open, as
// on POSIX systems.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// How much of a program's start is read for its PE header, which follows
// the MS-DOS header and its stub.
constexpr std::size_t kProgramStartRead = 4096;

// The name of the current directory's lock; none when the directory cannot
// be asked.
std::optional<std::wstring> directoryLockName() {
  HANDLE directory = CreateFileW(L".", 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (directory == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information{};
  bool known = GetFileInformationByHandle(directory, &information) != 0;
  CloseHandle(directory);
  if (!known) return std::nullopt;
  std::array<char, 64> name{};
  std::snprintf(name.data(), name.size(), kDirectoryLockNameFormat,
                static_cast<unsigned long>(information.dwVolumeSerialNumber),
                (static_cast<unsigned long long>(information.nFileIndexHigh) << 32) | information.nFileIndexLow);
  return std::wstring(name.data(), name.data() + std::string_view(name.data()).size());
}

HANDLE standardHandle(StandardStream stream) {
  return GetStdHandle(stream == StandardStream::Input ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE);
}

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

// What a character device is: the console, the null device, or another.
FileKind characterDeviceKind(HANDLE handle) {
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) return FileKind::Terminal;
  IO_STATUS_BLOCK status{};
  FILE_FS_DEVICE_INFORMATION device{};
  if (NtQueryVolumeInformationFile(handle, &status, &device, sizeof device, FileFsDeviceInformation) != 0) {
    return FileKind::OtherDevice;
  }
  if (device.DeviceType == kNullDeviceType) return FileKind::NullDevice;
  return device.DeviceType == kConsoleDeviceType ? FileKind::Terminal : FileKind::OtherDevice;
}

// A handle on the file or directory itself, for asking about it; 0 access
// opens a directory too.
HANDLE openForQuery(const std::wstring& path, DWORD access) {
  return CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Whether the path names a batch file, by its extension, as the system
// tells one.
bool isBatchFile(const std::wstring& path) {
  std::size_t dot = path.find_last_of(L"./\\:");
  if (dot == std::wstring::npos || path[dot] != L'.') return false;
  std::wstring extension = path.substr(dot);
  for (wchar_t& c : extension) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return extension == L".BAT" || extension == L".CMD";
}

// Whether the system runs programs built for the machine: its own
// machine's, and those it runs as a guest (32-bit x86 ones on 64-bit
// Windows), as the system tells where it can. A system that cannot tell
// (before Windows 10) runs this program's machine and 32-bit x86, as every
// 64-bit Windows did.
bool systemRunsMachine(std::uint16_t machine) {
  using Wow64Process2 = BOOL(WINAPI*)(HANDLE, USHORT*, USHORT*);
  using GuestMachineSupported = HRESULT(WINAPI*)(USHORT, BOOL*);
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  auto wow64Process2 =
      reinterpret_cast<Wow64Process2>(reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process2")));
  auto guestSupported = reinterpret_cast<GuestMachineSupported>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64GuestMachineSupported")));
  USHORT processMachine = 0;
  USHORT nativeMachine = 0;
  if (wow64Process2 == nullptr || guestSupported == nullptr ||
      !wow64Process2(GetCurrentProcess(), &processMachine, &nativeMachine)) {
    return machine == IMAGE_FILE_MACHINE_AMD64 || machine == IMAGE_FILE_MACHINE_I386;
  }
  if (machine == nativeMachine) return true;
  BOOL supported = FALSE;
  return guestSupported(machine, &supported) == S_OK && supported;
}

// Whether the system starts the file: a batch file whose name the system's
// command interpreter takes as written, or a Windows program (a PE header
// behind the MS-DOS one) for a machine the system runs. An MS-DOS program
// alone does not start: 64-bit Windows has no MS-DOS subsystem. A file that
// cannot be read is left to the system to judge.
bool isStartable(const std::wstring& path) {
  if (isBatchFile(path)) return batchFileIsNamedAsWritten(path);
  HANDLE file = openForQuery(path, GENERIC_READ);
  if (file == INVALID_HANDLE_VALUE) return true;
  std::string start(kProgramStartRead, '\0');
  DWORD got = 0;
  bool read = ReadFile(file, start.data(), static_cast<DWORD>(start.size()), &got, nullptr) != 0;
  CloseHandle(file);
  if (!read) return false;
  start.resize(got);
  std::optional<std::uint16_t> machine = peMachineOf(start);
  return machine && systemRunsMachine(*machine);
}

bool isDirectoryPath(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// False when the handle took not every byte.
bool writeAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) || written == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

// The system's own command interpreter, cmd.exe in its system directory.
std::optional<std::wstring> systemInterpreter() {
  std::array<wchar_t, MAX_PATH> directory{};
  UINT length = GetSystemDirectoryW(directory.data(), static_cast<UINT>(directory.size()));
  if (length == 0 || length >= directory.size()) return std::nullopt;
  return std::wstring(directory.data(), length) + L"\\cmd.exe";
}

// The program to start for the interpreter at the path, and its command
// line, for the arguments: a batch file is run by the system's cmd.exe, as
// Microsoft documents; none when the command is not handed over as written.
struct ProgramStart {
  std::wstring program;
  std::wstring commandLine;
};

std::optional<ProgramStart> startOf(const std::string& path, const std::vector<std::string>& arguments) {
  std::vector<std::wstring> wide;
  for (const std::string& argument : arguments) wide.push_back(toWide(argument));
  std::wstring interpreter = toWide(path);
  if (!isBatchFile(interpreter)) {
    std::optional<std::wstring> line = interpreterCommandLine(interpreter, wide);
    if (!line) return std::nullopt;
    return ProgramStart{interpreter, *line};
  }
  std::optional<std::wstring> system = systemInterpreter();
  if (!system) return std::nullopt;
  std::optional<std::wstring> line = batchCommandLine(*system, interpreter, wide);
  if (!line) return std::nullopt;
  return ProgramStart{*system, *line};
}

// A path that begins with a drive letter and its colon.
bool isDrivePath(std::string_view path) {
  return path.size() >= 2 && path[1] == kDriveSeparator && asciiUpper(path[0]) >= 'A' &&
         asciiUpper(path[0]) <= 'Z';
}

}  // namespace

std::wstring commandTailOfLine(std::wstring_view line) {
  // The program's name ends at its closing quote when it starts with one,
  // else at the first blank or tab; the tail is everything after it.
  std::size_t end = 0;
  if (!line.empty() && line.front() == L'"') {
    end = line.find(L'"', 1);
    end = end == std::wstring_view::npos ? line.size() : end + 1;
  } else {
    end = std::min(line.find_first_of(L" \t"), line.size());
  }
  return std::wstring(line.substr(end));
}

namespace {

// What the handle is on the host.
HostResult<FileIdentity> identityOf(HANDLE file) {
  FileIdentity identity;
  DWORD type = GetFileType(file);
  if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return {{}, lastCondition()};
  if (type != FILE_TYPE_DISK) {
    // A pipe, a socket or a remote stream is nothing to read or write as a file.
    identity.kind = type == FILE_TYPE_CHAR ? characterDeviceKind(file) : FileKind::NotAFile;
    return {identity, Condition::None};
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(file, &information)) return {{}, lastCondition()};
  identity.device = information.dwVolumeSerialNumber;
  identity.inode = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) identity.kind = FileKind::Directory;
  identity.size =
      static_cast<std::int64_t>((std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow);
  return {identity, Condition::None};
}

// A handle the system gave, with what stands behind it.
class WindowsFile : public File {
 public:
  WindowsFile(HANDLE handle, const FileIdentity& identity)
      : handle_(handle), identity_(identity), isConsole_(isConsole(handle)) {}
  ~WindowsFile() override { close(); }

  const FileIdentity& identity() const override { return identity_; }
  HostResult<std::size_t> read(char* buffer, std::size_t size) override;
  HostResult<std::size_t> write(const char* data, std::size_t size) override;
  Condition seek(std::int64_t offset) override;
  Condition truncate(std::int64_t length) override;
  Condition close() override;

 private:
  HANDLE handle_;
  FileIdentity identity_;
  bool isConsole_;
};

HostResult<std::size_t> WindowsFile::read(char* buffer, std::size_t size) {
  DWORD got = 0;
  bool read = ReadFile(handle_, buffer, static_cast<DWORD>(size), &got, nullptr) != 0;
  // Ctrl-C ends a wait for a line from the console with nothing read: that
  // is a stop, not the end of the input.
  if (got == 0 && stopIsKept() && isConsole_) return {0, Condition::Stopped};
  if (!read) {
    // A pipe whose writer has gone is at its end.
    if (GetLastError() == ERROR_BROKEN_PIPE) return {0, Condition::None};
    return {0, lastCondition()};
  }
  return {got, Condition::None};
}

HostResult<std::size_t> WindowsFile::write(const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    DWORD written = 0;
    if (!WriteFile(handle_, data + done, static_cast<DWORD>(size - done), &written, nullptr)) {
      return {done + written, lastCondition()};
    }
    if (written == 0) return {done, Condition::NoSpace};
    done += written;
  }
  return {done, Condition::None};
}

Condition WindowsFile::seek(std::int64_t offset) {
  LARGE_INTEGER position;
  position.QuadPart = offset;
  return SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN) ? Condition::None : lastCondition();
}

Condition WindowsFile::truncate(std::int64_t length) {
  LARGE_INTEGER zero{};
  LARGE_INTEGER end{};
  end.QuadPart = length;
  LARGE_INTEGER position{};
  if (!SetFilePointerEx(handle_, zero, &position, FILE_CURRENT)) return lastCondition();
  if (!SetFilePointerEx(handle_, end, nullptr, FILE_BEGIN) || !SetEndOfFile(handle_)) return lastCondition();
  return SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN) ? Condition::None : lastCondition();
}

Condition WindowsFile::close() {
  if (handle_ == INVALID_HANDLE_VALUE) return Condition::None;
  HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
  return CloseHandle(handle) ? Condition::None : lastCondition();
}

// The handle as a file that knows what it is; the handle is closed again
// when that cannot be told.
HostResult<std::unique_ptr<File>> fileOf(HANDLE handle) {
  HostResult<FileIdentity> identity = identityOf(handle);
  if (!identity.ok()) {
    CloseHandle(handle);
    return {nullptr, identity.error};
  }
  return {std::make_unique<WindowsFile>(handle, identity.value), Condition::None};
}

// The mutex named after the current directory, owned while the object lives.
class WindowsLock : public HeldLock {
 public:
  explicit WindowsLock(HANDLE mutex) : mutex_(mutex) {}
  ~WindowsLock() override {
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
  }

 private:
  HANDLE mutex_;
};

// The check's questions, answered by asking the system.
class WindowsCheckerQuestions : public CheckerQuestions {
 public:
  Condition writeRefusal(const std::string& path) override;
  Condition creationRefusal(const std::string& path) override;
  // A file's owner on Windows is an account the check cannot tell apart
  // from the rights that refuse it; the read-only attribute is the common
  // cause.
  std::optional<Ownership> ownershipOf(const std::string&) override { return std::nullopt; }
  // The runs' lock is a mutex, which names no holder; a file has no readers
  // beside its owner's group that a mode would give; the room is not asked.
  std::optional<LockInTheWay> lockInTheWay(const std::string&) override { return std::nullopt; }
  bool othersMayRead(const std::string&) override { return false; }
  std::optional<Room> roomFor(const std::string&) override { return std::nullopt; }
  // A symbolic link on Windows is a reparse point of its own.
  bool isSymbolicLink(const std::string& path) override {
    DWORD attributes = GetFileAttributesW(toWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  }
  Condition startRefusal(const std::string& path) override;
  bool handsOverAsWritten(const std::string& command) override { return commandIsHandedOver(toWide(command)); }
  // The check runs as the account that started it.
  std::optional<std::string> becomeOwnerOf(const std::string&) override { return std::nullopt; }
};

Condition WindowsCheckerQuestions::writeRefusal(const std::string& path) {
  std::wstring widePath = toWide(path);
  // The system lets no one write a file marked read-only, whatever the
  // rights of the asker.
  DWORD attributes = GetFileAttributesW(widePath.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
      (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return Condition::ReadOnlyFile;
  }
  // A directory is asked whether a file may be added to it; a file whether
  // it may be opened for writing, which changes nothing in it.
  HANDLE file = openForQuery(widePath, isDirectoryPath(widePath) ? FILE_ADD_FILE : GENERIC_WRITE);
  if (file == INVALID_HANDLE_VALUE) return lastCondition();
  CloseHandle(file);
  return Condition::None;
}

// Links are rare on Windows and the check does not follow them: a missing
// file is created in the directory its name gives.
Condition WindowsCheckerQuestions::creationRefusal(const std::string& path) {
  std::size_t separator = path.find_last_of(kPathSeparators);
  if (separator == std::string::npos) return Condition::NoSuchDirectory;
  std::string directory = path.substr(0, separator + 1);
  DWORD attributes = GetFileAttributesW(toWide(directory).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return Condition::NoSuchDirectory;
  }
  return writeRefusal(directory);
}

Condition WindowsCheckerQuestions::startRefusal(const std::string& path) {
  std::wstring program = toWide(path);
  DWORD attributes = GetFileAttributesW(program.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return lastCondition();
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Condition::AccessRefused;
  return isStartable(program) ? Condition::None : Condition::AccessRefused;
}

// The host services of Windows, on the wide (UTF-16) system calls. Names,
// the command line and the environment are handed to the run in the
// console's OEM code page, as DOS has them, and converted to UTF-16 only at
// the system call.
class WindowsHost : public Host {
 public:
  WindowsHost();
  ~WindowsHost() override;
  WindowsHost(const WindowsHost&) = delete;
  WindowsHost& operator=(const WindowsHost&) = delete;

  HostResult<std::unique_ptr<File>> openFile(const std::string& path, HostAccess access,
                                             bool createWhenMissing) override;
  HostResult<std::unique_ptr<File>> openStandardStream(StandardStream stream) override;
  HostResult<FileIdentity> identifyPath(const std::string& path) override;
  // Windows compares names without regard to case, so a name is never
  // looked up in another spelling.
  std::vector<std::string> directoryEntries(const std::string&) override { return {}; }
  CheckerQuestions& checkerQuestions() override { return checkerQuestions_; }
  std::string nullDevicePath() override { return kNullDevicePath; }
  void appendChild(std::string& path, std::string_view name) override;
  std::optional<char> currentDrive() override;
  std::optional<std::string> driveRoot(char drive) override;
  HostResult<DirectoryNames> currentDirectoryOfDrive(char drive) override;
  Condition enterDirectory(const std::string& path) override;

  bool writeConsole(std::string_view bytes) override;
  bool isTerminal(StandardStream stream) override { return isConsole(standardHandle(stream)); }
  bool consoleTakesUtf8() override;
  void clearScreen() override;
  void waitForKeyPress() override;

  const std::vector<std::string>& environment() override { return environment_; }
  Condition runProgram(const std::string& path, const std::vector<std::string>& arguments) override;

  LockAttempt lockCurrentDirectory(const std::string& statePath, std::chrono::milliseconds timeout) override;
  void holdStopSignals() override;
  void releaseStopSignals() override;

 private:
  // The directory the run started in; none when it cannot be had.
  std::optional<std::string> startDirectory();

  std::vector<std::string> environment_;
  WindowsCheckerQuestions checkerQuestions_;
  bool holdingStops_ = false;
};

WindowsHost::WindowsHost() {
  SetConsoleCtrlHandler(deferStop, TRUE);
  wchar_t* block = GetEnvironmentStringsW();
  if (block == nullptr) return;
  for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wstring_view(entry).size() + 1) {
    environment_.push_back(dosEnvironmentString(oemFromWide(entry)));
  }
  FreeEnvironmentStringsW(block);
}

WindowsHost::~WindowsHost() {
  releaseStopSignals();
  SetConsoleCtrlHandler(deferStop, FALSE);
}

HostResult<std::unique_ptr<File>> WindowsHost::openFile(const std::string& path, HostAccess access,
                                                        bool createWhenMissing) {
  std::wstring widePath = toWide(path);
  HANDLE handle = CreateFileW(widePath.c_str(), desiredAccess(access), kShareAll, nullptr,
                              createWhenMissing ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    Condition error = lastCondition();
    // The system refuses to open a directory as a file; the run tells a
    // directory from other refusals.
    if (error == Condition::AccessRefused && isDirectoryPath(widePath)) error = Condition::IsDirectory;
    return {nullptr, error};
  }
  return fileOf(handle);
}

HostResult<std::unique_ptr<File>> WindowsHost::openStandardStream(StandardStream stream) {
  HANDLE process = GetCurrentProcess();
  HANDLE duplicate = nullptr;
  if (!DuplicateHandle(process, standardHandle(stream), process, &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    return {nullptr, lastCondition()};
  }
  return fileOf(duplicate);
}

HostResult<FileIdentity> WindowsHost::identifyPath(const std::string& path) {
  HANDLE file = openForQuery(toWide(path), 0);
  if (file == INVALID_HANDLE_VALUE) return {{}, lastCondition()};
  HostResult<FileIdentity> identity = identityOf(file);
  CloseHandle(file);
  return identity;
}

std::optional<std::string> WindowsHost::startDirectory() {
  DWORD length = GetCurrentDirectoryW(0, nullptr);
  if (length == 0) return std::nullopt;
  std::wstring directory(length, L'\0');
  length = GetCurrentDirectoryW(length, directory.data());
  if (length == 0 || length >= directory.size()) return std::nullopt;
  directory.resize(length);
  return oemFromWide(directory);
}

void WindowsHost::appendChild(std::string& path, std::string_view name) {
  if (!path.ends_with(kPathSeparator)) path += kPathSeparator;
  path += name;
}

std::optional<char> WindowsHost::currentDrive() {
  std::optional<std::string> directory = startDirectory();
  if (!directory || !isDrivePath(*directory)) return std::nullopt;
  return asciiUpper((*directory)[0]);
}

std::optional<std::string> WindowsHost::driveRoot(char drive) {
  if (drive < 'A' || drive > 'Z' || (GetLogicalDrives() & (DWORD{1} << (drive - 'A'))) == 0) return std::nullopt;
  return std::string{drive, kDriveSeparator, kPathSeparator};
}

HostResult<DirectoryNames> WindowsHost::currentDirectoryOfDrive(char drive) {
  if (!driveRoot(drive)) return {{}, Condition::UnknownUnit};
  // The full path of a bare "D:" is D:'s own current directory.
  std::wstring bare = toWide(std::string{drive, kDriveSeparator});
  DWORD length = GetFullPathNameW(bare.c_str(), 0, nullptr, nullptr);
  if (length == 0) return {{}, lastCondition()};
  std::wstring wide(length, L'\0');
  length = GetFullPathNameW(bare.c_str(), length, wide.data(), nullptr);
  wide.resize(length);
  std::string directory = oemFromWide(wide);
  if (!isDrivePath(directory)) return {{}, Condition::NoSuchDirectory};
  return {std::make_shared<const std::vector<std::string>>(pathNamesOf(std::string_view(directory).substr(2), kPathSeparators)),
          Condition::None};
}

// The current drive is the drive of the process's current directory, and
// that drive's current directory is the process's own, so both follow.
Condition WindowsHost::enterDirectory(const std::string& path) {
  return SetCurrentDirectoryW(toWide(path).c_str()) ? Condition::None : lastCondition();
}

bool WindowsHost::writeConsole(std::string_view bytes) {
  return writeAll(standardHandle(StandardStream::Output), bytes);
}

bool WindowsHost::consoleTakesUtf8() { return isTerminal(StandardStream::Output) && GetConsoleOutputCP() == CP_UTF8; }

void WindowsHost::clearScreen() {
  HANDLE output = standardHandle(StandardStream::Output);
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  if (!isConsole(output) || !GetConsoleScreenBufferInfo(output, &screen)) return;
  DWORD cells = static_cast<DWORD>(screen.dwSize.X) * static_cast<DWORD>(screen.dwSize.Y);
  COORD home{0, 0};
  DWORD done = 0;
  FillConsoleOutputCharacterW(output, L' ', cells, home, &done);
  FillConsoleOutputAttribute(output, screen.wAttributes, cells, home, &done);
  SetConsoleCursorPosition(output, home);
}

void WindowsHost::waitForKeyPress() {
  HANDLE input = standardHandle(StandardStream::Input);
  if (!isConsole(input) || !isTerminal(StandardStream::Output)) return;
  Sleep(kPauseBeforeKeyWaitMilliseconds);
  // Under wine the flush discards keys typed ahead only once the input has
  // been looked at.
  INPUT_RECORD record{};
  DWORD count = 0;
  PeekConsoleInputW(input, &record, 1, &count);
  FlushConsoleInputBuffer(input);
  DWORD savedMode = 0;
  GetConsoleMode(input, &savedMode);
  SetConsoleMode(input, 0);  // no echo, no line editing
  while (ReadConsoleInputW(input, &record, 1, &count)) {
    if (count == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) break;
  }
  SetConsoleMode(input, savedMode);
}

Condition WindowsHost::runProgram(const std::string& path, const std::vector<std::string>& arguments) {
  // Decided as the check decides it.
  if (Condition refusal = checkerQuestions_.startRefusal(path); refusal != Condition::None) return refusal;
  std::optional<ProgramStart> start = startOf(path, arguments);
  if (!start) return Condition::Other;
  // The interpreter shares the console and gets a stop itself; the run
  // waits for it to end, then ends as the stop would have ended it.
  deferStops();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // The child inherits the standard handles and a copy of the environment.
  if (!CreateProcessW(start->program.c_str(), start->commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    Condition error = lastCondition();
    endStopDeferral();
    return error;
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hProcess);
  endStopDeferral();
  return Condition::None;
}

// The lock is a mutex named after the directory, which every file system
// has: a run that cannot have it does not go on.
LockAttempt WindowsHost::lockCurrentDirectory(const std::string&, std::chrono::milliseconds timeout) {
  std::optional<std::wstring> name = directoryLockName();
  if (!name) return {DirectoryLock::Refused, nullptr};
  // Not inheritable, so the interpreter never holds it.
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name->c_str());
  if (mutex == nullptr) return {DirectoryLock::Refused, nullptr};
  // A run that ended without letting go leaves the mutex abandoned, which
  // hands it on.
  DWORD waited = WaitForSingleObject(mutex, static_cast<DWORD>(timeout.count()));
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
    return {DirectoryLock::Taken, std::make_unique<WindowsLock>(mutex)};
  }
  CloseHandle(mutex);
  return {waited == WAIT_TIMEOUT ? DirectoryLock::Busy : DirectoryLock::Refused, nullptr};
}

void WindowsHost::holdStopSignals() {
  if (holdingStops_) return;
  holdingStops_ = true;
  deferStops();
}

void WindowsHost::releaseStopSignals() {
  if (!holdingStops_) return;
  holdingStops_ = false;
  endStopDeferral();
}

}  // namespace

std::unique_ptr<Host> makeWindowsHost() { return std::make_unique<WindowsHost>(); }

}  // namespace newsjuggle::host

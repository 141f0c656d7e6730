#include "open_on_host.h"

#include <string>

#include "host_errors.h"

namespace newsjuggle {
namespace {

[[noreturn]] void raise(ErrorNumber number, FailureCause cause, const ResolvedName& name) {
  throw RunError(number, cause, name.dosName);
}

FileOperation openOperation(OpenMode mode) {
  switch (mode) {
    case OpenMode::Input: return FileOperation::OpenInput;
    case OpenMode::Output: return FileOperation::OpenOutput;
    case OpenMode::Append: return FileOperation::OpenAppend;
  }
  return FileOperation::OpenInput;
}

// The access an open for the mode asks of the host.
host::HostAccess accessFor(const ResolvedName& name, OpenMode mode) {
  if (mode == OpenMode::Input) return host::HostAccess::ReadOnly;
  return mode == OpenMode::Append && name.device == DeviceName::None ? host::HostAccess::ReadWrite
                                                                     : host::HostAccess::WriteOnly;
}

// What an open the host refused at the path raises.
[[noreturn]] void raiseOpenFailure(host::Host& host, const ResolvedName& name, const std::string& path, OpenMode mode,
                                   host::Condition error) {
  // A FIFO without a reader, or a socket, can refuse to be opened at all;
  // it is still refused as not a file.
  host::HostResult<host::FileIdentity> found = host.identifyPath(path);
  if (found.ok() && found.value.kind == host::FileKind::NotAFile) {
    raise(ErrorNumber::PathFileAccessError, FailureCause::ofKind(host::FileKind::NotAFile), name);
  }
  bool input = mode == OpenMode::Input;
  if (error == host::Condition::NoSuchFile && input) {
    // A missing file and a missing directory are told apart by the directory.
    host::HostResult<host::FileIdentity> parent = host.identifyPath(hostParentOf(host, name));
    if (!parent.ok() || parent.value.kind != host::FileKind::Directory) error = host::Condition::NoSuchDirectory;
  }
  bool lookupRefused = found.error == host::Condition::AccessRefused;
  raise(errorNumberFor(error, openOperation(mode)), FailureCause::ofCondition(error, lookupRefused), name);
}

}  // namespace

std::unique_ptr<host::File> openOnHost(host::Host& host, const ResolvedName& name, OpenMode mode) {
  if (name.device == DeviceName::Console) {
    auto opened = host.openStandardStream(mode == OpenMode::Input ? host::StandardStream::Input
                                                                  : host::StandardStream::Output);
    if (opened.ok()) return std::move(opened.value);
    raise(errorNumberFor(opened.error, openOperation(mode)), FailureCause::ofCondition(opened.error), name);
  }
  bool input = mode == OpenMode::Input;
  host::HostAccess access = accessFor(name, mode);
  // Opened as spelled first; the directories are searched for another letter
  // case only when the host finds nothing under it. A file written is
  // created only after that search, so that it is never created beside one
  // that differs only in letter case.
  std::string path = spelledHostPathOf(host, name);
  auto opened = host.openFile(path, access, false);
  if (opened.error == host::Condition::NoSuchFile) {
    std::string otherCase = otherCaseHostPathOf(host, name);
    if (otherCase != path || !input) {
      path = otherCase;
      opened = host.openFile(path, access, !input);
    }
  }
  if (opened.ok()) return std::move(opened.value);
  raiseOpenFailure(host, name, path, mode, opened.error);
}

std::unique_ptr<host::File> openOnHostAt(host::Host& host, const ResolvedName& name, const std::string& path,
                                         OpenMode mode) {
  auto opened = host.openFile(path, accessFor(name, mode), mode != OpenMode::Input);
  if (opened.ok()) return std::move(opened.value);
  raiseOpenFailure(host, name, path, mode, opened.error);
}

std::optional<ErrorNumber> refusalOfKind(host::FileKind kind, OpenMode mode) {
  switch (kind) {
    case host::FileKind::RegularFile:
    case host::FileKind::NullDevice:
    case host::FileKind::Terminal: return std::nullopt;
    case host::FileKind::Directory: return errorNumberFor(host::Condition::IsDirectory, openOperation(mode));
    case host::FileKind::OtherDevice: return ErrorNumber::DeviceUnavailable;
    case host::FileKind::NotAFile: return ErrorNumber::PathFileAccessError;
  }
  return ErrorNumber::PathFileAccessError;
}

bool isDeviceKind(host::FileKind kind) {
  return kind == host::FileKind::NullDevice || kind == host::FileKind::Terminal;
}

}  // namespace newsjuggle

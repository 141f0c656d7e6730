#include "testkit/memory_host.h"

#include <algorithm>
#include <cstring>

namespace newsjuggle::fuzzing {
namespace {

constexpr char kNullDevice[] = "/dev/null";

std::string parentOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string withTrailingSlash(const std::string& directory) {
  return directory.back() == '/' ? directory : directory + "/";
}

}  // namespace

void MemoryHost::putFile(const std::string& path, std::string bytes) {
  files_[path] = Node{std::move(bytes), nextInode_++};
}

const std::string* MemoryHost::file(const std::string& path) const {
  auto found = files_.find(path);
  return found == files_.end() ? nullptr : &found->second.bytes;
}

bool MemoryHost::isDirectory(const std::string& path) const {
  if (path == "/") return true;
  std::string prefix = withTrailingSlash(path);
  auto below = files_.lower_bound(prefix);
  return below != files_.end() && below->first.starts_with(prefix);
}

MemoryHost::Handle* MemoryHost::handleFor(int handle) {
  auto found = handles_.find(handle);
  return found == handles_.end() ? nullptr : &found->second;
}

host::HostResult<host::OpenedFile> MemoryHost::openFile(const std::string& path, host::HostAccess access,
                                                        bool createWhenMissing) {
  if (path != kNullDevice) {
    if (isDirectory(path)) {
      if (access != host::HostAccess::ReadOnly) return {{}, host::Condition::IsDirectory};
    } else if (files_.count(path) == 0) {
      if (!createWhenMissing) return {{}, host::Condition::NoSuchFile};
      if (!isDirectory(parentOf(path))) return {{}, host::Condition::NoSuchFile};
      putFile(path, "");
    }
  }
  int handle = nextHandle_++;
  bool nullDevice = path == kNullDevice;
  handles_[handle] = Handle{nullDevice ? "" : path, access, 0, nullDevice};
  return {{handle, identityOfHandle(handle)}, host::Condition::None};
}

host::HostResult<host::OpenedFile> MemoryHost::openStandardStream(host::StandardStream stream) {
  int handle = nextHandle_++;
  handles_[handle] = Handle{"", stream == host::StandardStream::Input ? host::HostAccess::ReadOnly
                                                                       : host::HostAccess::WriteOnly, 0, false};
  return {{handle, identityOfHandle(handle)}, host::Condition::None};
}

host::HostResult<std::size_t> MemoryHost::read(int handle, char* buffer, std::size_t size) {
  readSizes_.push_back(size);
  Handle* open = handleFor(handle);
  if (open == nullptr || open->access == host::HostAccess::WriteOnly) return {0, host::Condition::Other};
  if (open->path.empty()) return {0, host::Condition::None};
  auto found = files_.find(open->path);
  if (found == files_.end()) return {0, host::Condition::IsDirectory};
  const std::string& bytes = found->second.bytes;
  std::size_t got = open->position >= bytes.size() ? 0 : std::min(size, bytes.size() - open->position);
  std::memcpy(buffer, bytes.data() + open->position, got);
  open->position += got;
  return {got, host::Condition::None};
}

host::HostResult<std::size_t> MemoryHost::write(int handle, const char* data, std::size_t size) {
  writeSizes_.push_back(size);
  Handle* open = handleFor(handle);
  if (open == nullptr || open->access == host::HostAccess::ReadOnly) return {0, host::Condition::Other};
  if (open->path.empty()) return {size, host::Condition::None};
  std::string& bytes = files_[open->path].bytes;
  if (bytes.size() < open->position + size) bytes.resize(open->position + size);
  bytes.replace(open->position, size, data, size);
  open->position += size;
  return {size, host::Condition::None};
}

host::Condition MemoryHost::seek(int handle, std::int64_t offset) {
  Handle* open = handleFor(handle);
  if (open == nullptr) return host::Condition::Other;
  if (offset < 0) return host::Condition::Other;
  open->position = static_cast<std::size_t>(offset);
  return host::Condition::None;
}

host::Condition MemoryHost::truncate(int handle, std::int64_t length) {
  Handle* open = handleFor(handle);
  if (open == nullptr || open->access == host::HostAccess::ReadOnly || length < 0) return host::Condition::Other;
  if (!open->path.empty()) {
    std::string& bytes = files_[open->path].bytes;
    bytes.resize(std::min(bytes.size(), static_cast<std::size_t>(length)));
  }
  return host::Condition::None;
}

host::Condition MemoryHost::close(int handle) {
  return handles_.erase(handle) == 1 ? host::Condition::None : host::Condition::Other;
}

host::FileIdentity MemoryHost::identityOfHandle(int handle) {
  const Handle& open = handles_.at(handle);
  if (open.path.empty()) {
    host::FileIdentity device;
    device.kind = open.nullDevice ? host::FileKind::NullDevice : host::FileKind::Terminal;
    return device;
  }
  return identifyPath(open.path).value;
}

host::HostResult<host::FileIdentity> MemoryHost::identifyPath(const std::string& path) {
  host::FileIdentity identity;
  if (path == kNullDevice) {
    identity.kind = host::FileKind::NullDevice;
    return {identity, host::Condition::None};
  }
  if (isDirectory(path)) {
    identity.kind = host::FileKind::Directory;
    return {identity, host::Condition::None};
  }
  auto found = files_.find(path);
  if (found == files_.end()) return {{}, host::Condition::NoSuchFile};
  identity.inode = found->second.inode;
  identity.size = static_cast<std::int64_t>(found->second.bytes.size());
  return {identity, host::Condition::None};
}

host::Condition MemoryHost::writeRefusal(const std::string& path) {
  return path == kNullDevice || isDirectory(path) || files_.count(path) != 0 ? host::Condition::None
                                                                               : host::Condition::NoSuchFile;
}

std::vector<std::string> MemoryHost::directoryEntries(const std::string& path) {
  std::vector<std::string> names;
  std::string prefix = withTrailingSlash(path);
  for (auto it = files_.lower_bound(prefix); it != files_.end() && it->first.starts_with(prefix); ++it) {
    std::string rest = it->first.substr(prefix.size());
    std::string name = rest.substr(0, rest.find('/'));
    if (names.empty() || names.back() != name) names.push_back(name);
  }
  return names;
}

}  // namespace newsjuggle::fuzzing

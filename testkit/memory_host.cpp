#include "testkit/memory_host.h"

#include <algorithm>
#include <cstring>

namespace newsjuggle::fuzzing {
namespace {

constexpr char kNullDevice[] = "/dev/null";
constexpr char kRoot[] = "/";

std::string parentOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? kRoot : path.substr(0, slash);
}

std::string withTrailingSlash(const std::string& directory) {
  return directory.back() == '/' ? directory : directory + "/";
}

}  // namespace

// An open file in memory: a disk file by its path, or a device (the null
// device, or the console, which gives no input and takes all output).
class MemoryHost::MemoryFile : public host::File {
 public:
  MemoryFile(MemoryHost& host, std::string path, host::HostAccess access, host::FileIdentity identity)
      : host_(host), path_(std::move(path)), access_(access), identity_(identity) {}

  const host::FileIdentity& identity() const override { return identity_; }
  host::HostResult<std::size_t> read(char* buffer, std::size_t size) override;
  host::HostResult<std::size_t> write(const char* data, std::size_t size) override;
  host::Condition seek(std::int64_t offset) override;
  host::Condition truncate(std::int64_t length) override;
  host::Condition close() override { return host::Condition::None; }

 private:
  MemoryHost& host_;
  std::string path_;  // empty for a device
  host::HostAccess access_;
  host::FileIdentity identity_;
  std::size_t position_ = 0;
};

host::HostResult<std::size_t> MemoryHost::MemoryFile::read(char* buffer, std::size_t size) {
  host_.readSizes_.push_back(size);
  if (access_ == host::HostAccess::WriteOnly) return {0, host::Condition::Other};
  if (path_.empty()) return {0, host::Condition::None};
  auto found = host_.files_.find(path_);
  if (found == host_.files_.end()) return {0, host::Condition::IsDirectory};
  const std::string& bytes = found->second.bytes;
  std::size_t got = position_ >= bytes.size() ? 0 : std::min(size, bytes.size() - position_);
  std::memcpy(buffer, bytes.data() + position_, got);
  position_ += got;
  return {got, host::Condition::None};
}

host::HostResult<std::size_t> MemoryHost::MemoryFile::write(const char* data, std::size_t size) {
  host_.writeSizes_.push_back(size);
  if (access_ == host::HostAccess::ReadOnly) return {0, host::Condition::Other};
  if (path_.empty()) return {size, host::Condition::None};
  std::string& bytes = host_.files_[path_].bytes;
  if (bytes.size() < position_ + size) bytes.resize(position_ + size);
  bytes.replace(position_, size, data, size);
  position_ += size;
  return {size, host::Condition::None};
}

host::Condition MemoryHost::MemoryFile::seek(std::int64_t offset) {
  if (offset < 0) return host::Condition::Other;
  position_ = static_cast<std::size_t>(offset);
  return host::Condition::None;
}

host::Condition MemoryHost::MemoryFile::truncate(std::int64_t length) {
  if (access_ == host::HostAccess::ReadOnly || length < 0) return host::Condition::Other;
  if (!path_.empty()) {
    std::string& bytes = host_.files_[path_].bytes;
    bytes.resize(std::min(bytes.size(), static_cast<std::size_t>(length)));
  }
  return host::Condition::None;
}

void MemoryHost::putFile(const std::string& path, std::string bytes) {
  files_[path] = Node{std::move(bytes), nextInode_++};
}

const std::string* MemoryHost::file(const std::string& path) const {
  auto found = files_.find(path);
  return found == files_.end() ? nullptr : &found->second.bytes;
}

bool MemoryHost::isDirectory(const std::string& path) const {
  if (path == kRoot) return true;
  std::string prefix = withTrailingSlash(path);
  auto below = files_.lower_bound(prefix);
  return below != files_.end() && below->first.starts_with(prefix);
}

host::HostResult<std::unique_ptr<host::File>> MemoryHost::openFile(const std::string& path, host::HostAccess access,
                                                                   bool createWhenMissing) {
  if (path != kNullDevice) {
    if (isDirectory(path)) {
      if (access != host::HostAccess::ReadOnly) return {nullptr, host::Condition::IsDirectory};
    } else if (files_.count(path) == 0) {
      if (!createWhenMissing) return {nullptr, host::Condition::NoSuchFile};
      if (!isDirectory(parentOf(path))) return {nullptr, host::Condition::NoSuchFile};
      putFile(path, "");
    }
  }
  host::FileIdentity identity = identifyPath(path).value;
  std::string diskPath = path == kNullDevice ? "" : path;
  return {std::make_unique<MemoryFile>(*this, diskPath, access, identity), host::Condition::None};
}

host::HostResult<std::unique_ptr<host::File>> MemoryHost::openStandardStream(host::StandardStream stream) {
  host::FileIdentity console;
  console.kind = host::FileKind::Terminal;
  host::HostAccess access =
      stream == host::StandardStream::Input ? host::HostAccess::ReadOnly : host::HostAccess::WriteOnly;
  return {std::make_unique<MemoryFile>(*this, "", access, console), host::Condition::None};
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

std::string MemoryHost::nullDevicePath() { return kNullDevice; }

void MemoryHost::appendChild(std::string& path, std::string_view name) {
  if (!path.ends_with('/')) path += '/';
  path += name;
}

std::optional<std::string> MemoryHost::driveRoot(char drive) {
  if (drive != 'C') return std::nullopt;
  return kRoot;
}

host::HostResult<host::DirectoryNames> MemoryHost::currentDirectoryOfDrive(char drive) {
  if (!driveRoot(drive)) return {nullptr, host::Condition::UnknownUnit};
  return {std::make_shared<const std::vector<std::string>>(), host::Condition::None};
}

host::Condition MemoryHost::writeRefusal(const std::string& path) {
  return path == kNullDevice || isDirectory(path) || files_.count(path) != 0 ? host::Condition::None
                                                                               : host::Condition::NoSuchFile;
}

host::Condition MemoryHost::creationRefusal(const std::string& path) {
  if (files_.count(path) != 0) return writeRefusal(path);
  return isDirectory(parentOf(path)) ? host::Condition::None : host::Condition::NoSuchDirectory;
}

}  // namespace newsjuggle::fuzzing

#include "night_looks.h"

#include <algorithm>

namespace newsjuggle {
namespace {

// What an open finds under a name is what a look finds there only for a disk
// file or a directory: a device is told apart by its name alone.
bool looksAsOpened(host::FileKind kind) {
  return kind == host::FileKind::RegularFile || kind == host::FileKind::Directory;
}

}  // namespace

host::HostResult<std::unique_ptr<host::File>> NightLooks::openFile(const std::string& path,
                                                                   host::HostAccess access, bool createWhenMissing) {
  auto seen = identities_.find(path);
  if (!createWhenMissing && seen != identities_.end() && seen->second.error == host::Condition::NoSuchFile) {
    return {nullptr, host::Condition::NoSuchFile};
  }
  host::HostResult<std::unique_ptr<host::File>> opened = HostWrapper::openFile(path, access, createWhenMissing);
  bool writes = access != host::HostAccess::ReadOnly || createWhenMissing;
  if (opened.ok() && writes) {
    madeOrChanged(path);
  } else if (opened.ok() && looksAsOpened(opened.value->identity().kind)) {
    identities_[path] = {opened.value->identity()};
  } else if (opened.error == host::Condition::NoSuchFile && !createWhenMissing) {
    identities_[path] = {{}, host::Condition::NoSuchFile};
  }
  return opened;
}

host::HostResult<host::FileIdentity> NightLooks::identifyPath(const std::string& path) {
  auto seen = identities_.find(path);
  if (seen != identities_.end()) return seen->second;
  host::HostResult<host::FileIdentity> found = HostWrapper::identifyPath(path);
  identities_.emplace(path, found);
  return found;
}

std::vector<std::string> NightLooks::directoryEntries(const std::string& path) {
  auto listed = listings_.find(path);
  if (listed != listings_.end()) return listed->second;
  return listings_.emplace(path, HostWrapper::directoryEntries(path)).first->second;
}

host::Condition NightLooks::enterDirectory(const std::string& path) {
  forgetAll();
  return HostWrapper::enterDirectory(path);
}

host::Condition NightLooks::runProgram(const std::string& path, const std::vector<std::string>& arguments) {
  host::Condition ran = HostWrapper::runProgram(path, arguments);
  forgetAll();
  return ran;
}

host::LockAttempt NightLooks::lockCurrentDirectory(const std::string& statePath, std::chrono::milliseconds timeout) {
  host::LockAttempt lock = HostWrapper::lockCurrentDirectory(statePath, timeout);
  // Taking the lock may make a missing state file; waiting for it, another
  // run may have made what this one saw missing. A state file that was there
  // is still the same file: runs rewrite it in place.
  auto seen = identities_.find(statePath);
  if (seen == identities_.end() || !seen->second.ok()) madeOrChanged(statePath);
  return lock;
}

void NightLooks::madeOrChanged(const std::string& path) {
  std::erase_if(identities_, [&](const auto& seen) { return seen.first == path || !seen.second.ok(); });
  for (auto& [directory, entries] : listings_) {
    if (path.size() <= directory.size() || !path.starts_with(directory)) continue;
    std::string name = path.substr(directory.size());
    name.erase(0, name.find_first_not_of("/\\"));
    if (name.empty() || childPath(directory, name) != path) continue;
    if (std::find(entries.begin(), entries.end(), name) == entries.end()) entries.push_back(name);
  }
}

void NightLooks::forgetAll() {
  identities_.clear();
  listings_.clear();
}

}  // namespace newsjuggle

#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host_wrapper.h"

namespace newsjuggle {

// The host as one night sees it: what stands under a name, and what a
// directory lists, is asked of the system once and remembered until the run
// itself changes it (a file it creates or writes, the state file it locks, a
// program it starts, a directory it enters). What an open finds under a name
// answers a later look at that name too.
class NightLooks : public host::HostWrapper {
 public:
  explicit NightLooks(host::Host& target) : HostWrapper(target) {}

  host::HostResult<std::unique_ptr<host::File>> openFile(const std::string& path, host::HostAccess access,
                                                         bool createWhenMissing) override;
  host::HostResult<host::FileIdentity> identifyPath(const std::string& path) override;
  std::vector<std::string> directoryEntries(const std::string& path) override;
  host::Condition enterDirectory(const std::string& path) override;
  host::Condition runProgram(const std::string& path, const std::vector<std::string>& arguments) override;
  host::LockAttempt lockCurrentDirectory(const std::string& statePath, std::chrono::milliseconds timeout) override;

 private:
  // The file under the path may have been made, or made anew: what was seen
  // under it is forgotten, and so is every name seen to lead nowhere, as a
  // link among them may now lead to it. A directory already listed lists it.
  void madeOrChanged(const std::string& path);
  void forgetAll();

  std::map<std::string, host::HostResult<host::FileIdentity>> identities_;
  std::map<std::string, std::vector<std::string>> listings_;
};

}  // namespace newsjuggle

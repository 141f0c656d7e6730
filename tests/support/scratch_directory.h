#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace newsjuggle::testing {

// A fresh directory that the test runs in: it becomes the working directory
// for the test's lifetime and is removed afterwards. Its name is the prefix
// followed by six random characters, in the system's temporary directory.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(std::string_view prefix = "newsjuggle-test-");
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes bytes to a file below the directory (creating its directories).
  void write(const std::filesystem::path& name, std::string_view bytes) const;
  // The bytes of a file below the directory; empty when it is missing.
  std::string read(const std::filesystem::path& name) const;
  bool exists(const std::filesystem::path& name) const;
  // Makes a symbolic link below the directory; false where the system makes
  // none (wine has none to make).
  bool symlink(const std::filesystem::path& target, const std::filesystem::path& name) const;
  // Puts a symbolic link to the target in place of whatever stands under the
  // name.
  void replaceWithLink(const std::filesystem::path& name, const std::filesystem::path& target) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

}  // namespace newsjuggle::testing

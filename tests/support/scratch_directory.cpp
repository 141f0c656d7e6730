#include "support/scratch_directory.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace newsjuggle::testing {

namespace {

// Six random letters and digits.
std::string randomSuffix() {
  static constexpr char kCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kCharacters - 2);
  std::string suffix;
  for (int i = 0; i < 6; ++i) suffix += kCharacters[pick(generator)];
  return suffix;
}

// A directory made afresh under that name, so that no other test has it.
std::filesystem::path freshDirectory(std::string_view prefix) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path path = std::filesystem::temp_directory_path() / (std::string(prefix) + randomSuffix());
    if (std::filesystem::create_directory(path)) return std::filesystem::canonical(path);
  }
  throw std::runtime_error("cannot make a scratch directory");
}

}  // namespace

ScratchDirectory::ScratchDirectory(std::string_view prefix)
    : path_(freshDirectory(prefix)), previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::write(const std::filesystem::path& name, std::string_view bytes) const {
  std::filesystem::path full = path_ / name;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + full.string());
}

std::string ScratchDirectory::read(const std::filesystem::path& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ScratchDirectory::exists(const std::filesystem::path& name) const {
  return std::filesystem::exists(std::filesystem::symlink_status(path_ / name));
}

bool ScratchDirectory::symlink(const std::filesystem::path& target, const std::filesystem::path& name) const {
#ifdef _WIN32
  std::error_code refused;
  std::filesystem::create_symlink(target, path_ / name, refused);
  return !refused;
#else
  std::filesystem::create_symlink(target, path_ / name);
  return true;
#endif
}

void ScratchDirectory::replaceWithLink(const std::filesystem::path& name, const std::filesystem::path& target) const {
  std::filesystem::remove(path_ / name);
  std::filesystem::create_symlink(target, path_ / name);
}

}  // namespace newsjuggle::testing

// Resolves arbitrary names: a resolution either raises one of the naming
// failures or gives a fully qualified DOS name within the limit that
// resolves to itself again, whatever the letter case of the name. Without
// a working directory, a name resolves as from any other or not at all.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "property.h"
#include "name_resolution.h"

namespace newsjuggle::fuzzing {
namespace {

using Directory = std::vector<std::string>;
// The root, and a directory two deep.
const std::array<Directory, 2> kWorkingDirectories{Directory{}, Directory{"WORK", "NEWS"}};
constexpr std::string_view kDrive = "C:\\";
// Characters a resolved component never holds (besides control characters
// and lower-case letters).
constexpr std::string_view kNeverInComponent = "\"+,:;<=>[]|*?/\\";
constexpr std::size_t kMaxBase = 8;
constexpr std::size_t kMaxExtension = 3;

using Outcome = std::variant<ResolvedName, ErrorNumber>;

Outcome resolved(std::string_view name, const std::optional<Directory>& workingDirectory) {
  try {
    return resolveName(name, workingDirectory);
  } catch (const RunError& failure) {
    return failure.number();
  }
}

std::string lettersUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool isAbsolute(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
  return !name.empty() && (name.front() == '\\' || name.front() == '/');
}

bool isEightPlusThree(std::string_view component) {
  if (component.empty() || component.front() == '.') return false;
  for (char c : component) {
    if (static_cast<unsigned char>(c) < 0x20 || (c >= 'a' && c <= 'z')) return false;
    if (kNeverInComponent.find(c) != std::string_view::npos) return false;
  }
  std::size_t dot = component.find('.');
  if (dot == std::string_view::npos) return component.size() <= kMaxBase;
  std::string_view extension = component.substr(dot + 1);
  return dot <= kMaxBase && !extension.empty() && extension.size() <= kMaxExtension &&
         extension.find('.') == std::string_view::npos;
}

void requireDosName(std::string_view dosName) {
  require(dosName.starts_with(kDrive), "a resolved name starts with the drive and the root");
  std::string_view rest = dosName.substr(kDrive.size());
  if (rest.empty()) return;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = rest.find('\\', start);
    require(isEightPlusThree(rest.substr(start, end - start)), "every component is an eight-plus-three name");
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

bool sameOutcome(const Outcome& a, const Outcome& b) {
  if (a.index() != b.index()) return false;
  if (const auto* error = std::get_if<ErrorNumber>(&a)) return *error == std::get<ErrorNumber>(b);
  const auto& first = std::get<ResolvedName>(a);
  const auto& second = std::get<ResolvedName>(b);
  return first.dosName == second.dosName && first.device == second.device;
}

void checkName(std::string_view name, const Directory& workingDirectory) {
  Outcome outcome = resolved(name, workingDirectory);
  require(sameOutcome(outcome, resolved(lettersUpper(name), workingDirectory)),
          "letter case makes no difference to a resolution");
  if (const auto* error = std::get_if<ErrorNumber>(&outcome)) {
    require(*error == ErrorNumber::BadFileName || *error == ErrorNumber::DeviceUnavailable,
            "resolution raises only 64 or 68");
    return;
  }
  const auto& name1 = std::get<ResolvedName>(outcome);
  // A reserved device name ("KYBD:" and the like) is not resolved at all.
  if (name1.device == DeviceName::Unavailable && !name1.dosName.starts_with(kDrive)) return;
  requireDosName(name1.dosName);
  // Each of the working directory's names and the backslash after it.
  std::size_t workingDirectoryPart = 0;
  for (const std::string& directory : workingDirectory) workingDirectoryPart += directory.size() + 1;
  require(name1.dosName.size() <= kMaxResolvedNameLength + workingDirectoryPart,
          "the name's own part of a resolved name stays within the limit");
  if (name1.device == DeviceName::None && name1.dosName.size() <= kMaxResolvedNameLength) {
    Outcome again = resolved(name1.dosName, workingDirectory);
    require(sameOutcome(outcome, again), "a resolved name resolves to itself");
  }
}

// A name resolves without a working directory exactly as from any other,
// or, when it needs one, raises 68: it is never resolved from elsewhere.
void checkWithoutWorkingDirectory(std::string_view name) {
  Outcome outcome = resolved(name, std::nullopt);
  if (isAbsolute(name)) {
    require(sameOutcome(outcome, resolved(name, kWorkingDirectories[0])),
            "an absolute name resolves the same without a working directory");
  } else if (const auto* name1 = std::get_if<ResolvedName>(&outcome)) {
    require(name1->device == DeviceName::Unavailable && !name1->dosName.starts_with(kDrive),
            "without a working directory only a reserved device name resolves");
  } else {
    require(std::get<ErrorNumber>(outcome) == ErrorNumber::DeviceUnavailable,
            "a name that needs the working directory raises 68 when there is none");
  }
}

}  // namespace
}  // namespace newsjuggle::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace newsjuggle::fuzzing;
  std::string_view name(reinterpret_cast<const char*>(data), size);
  for (const Directory& workingDirectory : kWorkingDirectories) checkName(name, workingDirectory);
  if (isAbsolute(name)) {
    require(sameOutcome(resolved(name, kWorkingDirectories[0]), resolved(name, kWorkingDirectories[1])),
            "an absolute name resolves the same from every working directory");
  }
  checkWithoutWorkingDirectory(name);
  return 0;
}

// Loads a configuration of arbitrary bytes and advances the rotation from a
// state file of arbitrary bytes. The configuration holds exactly the lines
// of the file (or the load raises the failure the file calls for), and the
// entry selected is the one after the state read (an entry of the list, the
// state read, or empty), and is what the state file then holds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos_string.h"
#include "testkit/memory_host.h"
#include "property.h"
#include "testkit/reference_lines.h"
#include "rotation_config.h"
#include "rotation_state.h"

namespace newsjuggle::fuzzing {
namespace {

constexpr char kConfigPath[] = "/NEWS.CFG";
constexpr char kStatePath[] = "/CURRENT.SCN";
constexpr std::size_t kHeaderLines = 4;
// The input: a 16-bit little-endian length, that many state bytes, then the
// configuration bytes. The top bit of the length means there is no state
// file at all.
constexpr std::size_t kLengthBytes = 2;
constexpr unsigned kNoStateFile = 0x8000;

struct Input {
  std::optional<std::string> state;
  std::string config;
};

Input inputOf(const std::uint8_t* data, std::size_t size) {
  Input input;
  if (size < kLengthBytes) return input;
  unsigned length = data[0] | (static_cast<unsigned>(data[1]) << 8);
  std::string_view rest(reinterpret_cast<const char*>(data) + kLengthBytes, size - kLengthBytes);
  std::size_t stateLength = std::min<std::size_t>(length & ~kNoStateFile, rest.size());
  if ((length & kNoStateFile) == 0) input.state = std::string(rest.substr(0, stateLength));
  input.config = std::string(rest.substr(stateLength));
  return input;
}

bool tooLong(const std::string& line) { return line.size() >= kMaxStringLength; }

// The failure that loading a file of these lines must raise, if any.
std::optional<ErrorNumber> expectedLoadFailure(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < kHeaderLines; ++i) {
    if (i == lines.size()) return ErrorNumber::InputPastEndOfFile;
    if (tooLong(lines[i])) return ErrorNumber::IllegalFunctionCall;
  }
  for (std::size_t i = kHeaderLines; i < lines.size(); ++i) {
    if (i - kHeaderLines == static_cast<std::size_t>(kEntrySlots)) return ErrorNumber::SubscriptOutOfRange;
    if (tooLong(lines[i])) return ErrorNumber::IllegalFunctionCall;
  }
  return std::nullopt;
}

void requireConfigHolds(const RotationConfig& config, const std::vector<std::string>& lines) {
  require(config.currentAnsiFile == lines[0] && config.currentMonoFile == lines[1] &&
              config.ansiSuffix == lines[2] && config.monoSuffix == lines[3],
          "the four header lines are loaded as read");
  require(static_cast<std::size_t>(config.entryCount) == lines.size() - kHeaderLines,
          "every line after the header is an entry");
  for (int slot = 1; slot <= kEntrySlots; ++slot) {
    auto index = kHeaderLines + static_cast<std::size_t>(slot) - 1;
    std::string_view expected = index < lines.size() ? std::string_view(lines[index]) : std::string_view();
    require(config.entry(slot) == expected, "slot k holds line 4 + k, and empty past the last entry");
  }
}

// The entry after the first one equal to the state read (past the last
// entry: none), or the state itself when no entry is equal to it; the first
// entry when that leaves nothing.
std::string expectedSelection(const std::vector<std::string>& lines, const std::string& stateRead) {
  std::vector<std::string> entries(lines.begin() + kHeaderLines, lines.end());
  std::string selection = stateRead;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == stateRead) {
      selection = i + 1 < entries.size() ? entries[i + 1] : "";
      break;
    }
  }
  if (selection.empty() && !entries.empty()) selection = entries.front();
  return selection;
}

bool isEntry(const RotationConfig& config, std::string_view name) {
  for (int slot = 1; slot <= config.entryCount; ++slot) {
    if (config.entry(slot) == name) return true;
  }
  return false;
}

}  // namespace
}  // namespace newsjuggle::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace newsjuggle;
  using namespace newsjuggle::fuzzing;
  Input input = inputOf(data, size);
  MemoryHost host;
  host.putFile(kConfigPath, input.config);
  if (input.state) host.putFile(kStatePath, *input.state);
  FileTable files(host);

  std::vector<std::string> configLines = referenceLines(input.config);
  RotationConfig config;
  std::optional<ErrorNumber> loadFailure = raisedBy([&] { loadRotationConfig(files, "NEWS.CFG", config); });
  require(loadFailure == expectedLoadFailure(configLines), "loading raises exactly what the file calls for");
  if (loadFailure) return 0;
  requireConfigHolds(config, configLines);

  std::vector<std::string> stateLines = referenceLines(input.state.value_or(""));
  std::string stateRead = stateLines.empty() ? "" : stateLines.front();
  std::string currentEntry;
  std::optional<ErrorNumber> advanceFailure = raisedBy([&] { advanceRotation(files, config, currentEntry); });
  if (tooLong(stateRead)) {
    require(advanceFailure == ErrorNumber::IllegalFunctionCall, "an over-long state line raises 5");
    return 0;
  }
  require(!advanceFailure, "advancing over a readable state succeeds");
  require(isEntry(config, currentEntry) || currentEntry == stateRead || currentEntry.empty(),
          "the selection is an entry, the state read, or empty");
  require(currentEntry == expectedSelection(configLines, stateRead), "the selection follows the state read");
  require(*host.file(kStatePath) == currentEntry + "\r\n", "the state file holds the selection as its one line");
  require(*host.file(kConfigPath) == input.config, "the configuration file is never written");
  return 0;
}

// Runs the built program a few hundred times on configurations, state files
// and news files of random bytes (biased towards the bytes and shapes that
// the line and name rules treat specially). Every run must end with status
// 0 and a proper console ending, and write no file that no target names.
// A small model of the rotation, worked out from the rules alone, says what
// CURRENT.SCN and each target may hold afterwards.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "testkit/reference_lines.h"
#include "support/binary_run.h"
#include "support/console_endings.h"
#include "support/scratch_directory.h"

namespace newsjuggle {
namespace {

constexpr std::uint32_t kSeed = 0x4e4a5544;
constexpr int kRuns = 300;
constexpr unsigned kParallelRuns = 8;
// Generous: a run takes milliseconds; this only catches a hang.
constexpr std::chrono::milliseconds kTimeout{8000};
constexpr char kStateFile[] = "CURRENT.SCN";
constexpr std::size_t kLongerThanAnyString = 33000;
constexpr std::size_t kShownConsoleEnd = 120;

// A target name and the file below the run's directory it may write, in any
// letter case (empty: none, because it names a device or is refused).
struct Target {
  const char* name;
  const char* writes;
};

const Target kTargets[] = {
    {"MONO.TXT", "MONO.TXT"},
    {"ansi.ans", "ANSI.ANS"},
    {"SUB\\CUR.ANS", "SUB/CUR.ANS"},
    {"sub/cur.asc", "SUB/CUR.ASC"},
    {"C:LONGTARGETNAME", "LONGTARG.ETN"},
    {"news.ansi", "NEWS.ANS"},
    {"SUB\\..\\BACK.TXT", "BACK.TXT"},
    {".\\DOT.TXT", "DOT.TXT"},
    {"A.MON", "A.MON"},
    {"NEWS.CFG", "NEWS.CFG"},
    {"CURRENT.SCN", "CURRENT.SCN"},
    // A command of more than 124 characters cannot be shown.
    {"SUB\\..\\SUB\\..\\SUB\\..\\SUB\\..\\SUB\\..\\SUB\\..\\SUB\\..\\SUB\\..\\"
     "SUB\\..\\SUB\\..\\SUB\\..\\SUB\\..\\SUB\\..\\SUB\\..\\SUB\\..\\SUB\\..\\LONG.TXT",
     "LONG.TXT"},
    {"NUL", ""},
    {"con", ""},
    {"nul.txt", ""},
    {"SUB", ""},
    {"MISSING\\X.TXT", ""},
    {"BAD|NAME", ""},
    {"", ""},
    {"COM1", ""},
    {"KYBD:", ""},
};

const char* const kEntries[] = {"A", "B", "a", "", " A", "SUB\\A", "LONGENTRYNAME", "A.B"};
const char* const kEntriesThatExist[] = {"A", "B"};
const char* const kSuffixes[] = {".MON", ".ANS", "", ".A.B", "MON", ".ANSI", ".mon", "\\"};
// News files that entries and suffixes above can name.
const char* const kNewsFiles[] = {"A.MON", "A.ANS", "B.MON", "B.ANS", "a.mon", "SUB/A.MON", "SUB/A.ANS", "AMON",
                                  "LONGENTR.YNA", "A"};
const char* const kParameters[] = {"NEWS.CFG", "news.cfg", "  NEWS.CFG", "MISSING.CFG"};
const char kInterestingBytes[] = {'\r', '\n', '\x1a', '\0', '.', '\\', '/', ' ', ':', '"', '\t', '\x1b', '\xff'};

class Random {
 public:
  explicit Random(std::uint32_t seed) : engine_(seed) {}
  std::size_t below(std::size_t n) { return engine_() % n; }
  bool percent(unsigned chance) { return below(100) < chance; }
  template <class T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(N)];
  }

 private:
  std::mt19937 engine_;
};

std::string randomBytes(Random& random, std::size_t maxLength) {
  std::string bytes;
  std::size_t length = random.below(maxLength + 1);
  while (bytes.size() < length) {
    if (random.percent(35)) {
      bytes += random.pick(kInterestingBytes);
    } else if (random.percent(2)) {
      bytes.append(300 + random.below(3000), 'X');
    } else {
      bytes += static_cast<char>(random.below(256));
    }
  }
  return bytes;
}

std::string lineEnding(Random& random) {
  if (random.percent(85)) return "\r\n";
  const char* const endings[] = {"\r", "\n", "\n\r", "\r\n\x1a"};
  return random.percent(20) ? std::string("\r\0\n", 3) : std::string(random.pick(endings));
}

// Mostly a name from the list, sometimes random bytes.
std::string someOf(Random& random, const char* const (&names)[8]) {
  return random.percent(15) ? randomBytes(random, 12) : std::string(random.pick(names));
}

struct RunFiles {
  std::map<std::string, std::string> files;  // relative path: bytes
  std::set<std::string> writable;            // upper-cased relative paths
  std::string parameter;
};

RunFiles randomRun(Random& random) {
  RunFiles run;
  // A share of runs has a configuration an operator would write, so that
  // the random bytes of the news files get copied and shown.
  bool wellFormed = random.percent(35);
  run.writable.insert(kStateFile);
  run.files["SUB/KEEP.TXT"] = "kept\r\n";
  for (const char* news : kNewsFiles) {
    if (random.percent(90)) run.files[news] = randomBytes(random, 400);
    // Now and then a line longer than the longest string a run can hold.
    if (!wellFormed && random.percent(3)) run.files[news].append(kLongerThanAnyString, 'X');
  }
  const Target& ansi = wellFormed || random.percent(60) ? kTargets[0] : random.pick(kTargets);
  const Target& mono = wellFormed || random.percent(60) ? kTargets[1] : random.pick(kTargets);
  for (const Target* target : {&ansi, &mono}) {
    std::string writes = target->writes;
    if (writes.empty()) continue;
    for (char& c : writes) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    run.writable.insert(writes);
    if (random.percent(50)) run.files[target->writes] = "old target\r\n";
  }

  std::string config;
  if (!wellFormed && random.percent(10)) {
    config = randomBytes(random, 600);
  } else {
    bool usualSuffixes = wellFormed || random.percent(60);
    std::string ansiSuffix = usualSuffixes ? ".ANS" : someOf(random, kSuffixes);
    std::string monoSuffix = usualSuffixes ? ".MON" : someOf(random, kSuffixes);
    for (const std::string& line : {std::string(ansi.name), std::string(mono.name), ansiSuffix, monoSuffix}) {
      config += line + (wellFormed ? "\r\n" : lineEnding(random));
    }
    std::size_t entries = random.percent(5) ? 38 + random.below(6) : random.below(7);
    for (std::size_t i = 0; i < entries; ++i) {
      bool existing = wellFormed || random.percent(60);
      std::string entry = existing ? std::string(random.pick(kEntriesThatExist)) : someOf(random, kEntries);
      config += entry + (wellFormed ? "\r\n" : lineEnding(random));
    }
    if (!wellFormed && random.percent(10)) {
      config.insert(random.below(config.size() + 1), 1, random.percent(50) ? '\x1a' : '\0');
    }
  }
  run.files["NEWS.CFG"] = config;
  if (wellFormed && random.percent(80)) {
    run.files[kStateFile] = std::string(random.pick(kEntriesThatExist)) + "\r\n";
  } else if (!wellFormed && random.percent(80)) {
    run.files[kStateFile] =
        random.percent(80) ? someOf(random, kEntries) + lineEnding(random) : randomBytes(random, 40);
  }
  run.parameter = wellFormed ? kParameters[0] : random.pick(kParameters);
  return run;
}

std::map<std::string, std::string> snapshotOf(const std::filesystem::path& directory) {
  std::map<std::string, std::string> snapshot;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    std::string relative = std::filesystem::relative(entry.path(), directory).generic_string();
    if (entry.is_directory()) {
      snapshot[relative + "/"] = "";
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    snapshot[relative] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return snapshot;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// --- What the run must leave behind, by a model of the rules.

constexpr std::size_t kEntrySlots = 40;
constexpr std::size_t kLongestLine = 32766;
constexpr std::size_t kLongestModelledName = 100;
constexpr char kLineEnd[] = "\r\n";

// One thing a file may hold after the run: exactly these bytes, or (for a
// copy that may have stopped part way) any prefix of them.
struct Allowed {
  std::string bytes;
  bool orAPrefix;
};

// The key of the file a relative path names: the spelling as written, else
// the first in byte order that differs from it only in letter case.
std::optional<std::string> keyOf(const std::map<std::string, std::vector<std::string>>& files,
                                 const std::string& path) {
  if (files.count(path) != 0) return path;
  for (const auto& [key, contents] : files) {
    if (upper(key) == upper(path)) return key;
  }
  return std::nullopt;
}

bool isModelledNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
         c == '.';
}

bool isDeviceName(std::string_view component) {
  std::string base = upper(std::string(component.substr(0, component.find('.'))));
  for (const char* device : {"NUL", "CON", "AUX", "PRN", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3"}) {
    if (base == device) return true;
  }
  return false;
}

// A source name as the eight-plus-three rules shape it, as a relative path.
// Refused: the rules refuse it. Unknown: beyond this model (a drive, an
// absolute or climbing path, a device, a character other than letters,
// digits, blanks, underscores and dots).
struct ShapedName {
  enum Kind { Path, Refused, Unknown } kind;
  std::string path;
};

ShapedName shapedName(std::string_view name) {
  std::string path;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = std::min(name.find_first_of("\\/", start), name.size());
    std::string_view component = name.substr(start, end - start);
    start = end + 1;
    if (component.empty() || component == "." || component == ".." || isDeviceName(component)) {
      return {ShapedName::Unknown, ""};
    }
    for (char c : component) {
      if (!isModelledNameCharacter(c)) return {ShapedName::Unknown, ""};
    }
    if (component.front() == '.') return {ShapedName::Refused, ""};
    std::string shaped;
    std::size_t baseLength = 0;
    std::size_t extensionLength = 0;
    bool inExtension = false;
    for (char c : component) {
      if (c == '.' && inExtension) return {ShapedName::Refused, ""};
      if (c == '.' || (!inExtension && baseLength == 8)) {
        inExtension = true;
        shaped += '.';
        if (c == '.') continue;
      }
      if (!inExtension) {
        shaped += c;
        ++baseLength;
      } else if (extensionLength < 3) {
        shaped += c;
        ++extensionLength;
      }
    }
    if (shaped.back() == '.') shaped.pop_back();
    path += (path.empty() ? "" : "/") + shaped;
  }
  if (path.size() > kLongestModelledName) return {ShapedName::Unknown, ""};
  return {ShapedName::Path, path};
}

std::string copied(const std::string& source) {
  return fuzzing::referenceWritten(fuzzing::referenceLines(source));
}

bool hasLineTooLong(const std::vector<std::string>& lines) {
  return std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return line.size() > kLongestLine; });
}

// What a target name writes, by the table of targets; none for a device, a
// name that cannot be opened, or a name not in the table.
std::string fileWrittenBy(const std::string& targetName) {
  for (const Target& target : kTargets) {
    if (targetName == target.name) return upper(target.writes);
  }
  return "";
}

std::string parameterFileOf(const std::string& parameter) {
  return upper(parameter.substr(std::min(parameter.find_first_not_of(' '), parameter.size())));
}

// What each file the run may write may hold afterwards, by upper-cased path:
// the state file the entry after the one it named (or what it held, when
// the run fails before rewriting it), each target its old content or a
// prefix of what the copy's line rules make of its source.
std::map<std::string, std::vector<Allowed>> allowedAfter(const RunFiles& run) {
  std::map<std::string, std::vector<std::string>> files;  // what each file may hold during the run
  for (const auto& [name, bytes] : run.files) files[name] = {bytes};
  auto contentOf = [&](const std::string& path) {
    std::optional<std::string> key = keyOf(files, path);
    return key ? files[*key].front() : std::string();
  };
  std::map<std::string, std::vector<Allowed>> allowed;
  for (const std::string& path : run.writable) allowed[path] = {{contentOf(path), false}};

  std::optional<std::string> config = keyOf(files, parameterFileOf(run.parameter));
  if (!config) return allowed;
  std::vector<std::string> lines = fuzzing::referenceLines(files[*config].front());
  if (lines.size() < 4 || lines.size() - 4 > kEntrySlots || hasLineTooLong(lines)) return allowed;
  const std::vector<std::string> entries(lines.begin() + 4, lines.end());

  std::vector<std::string> stateLines = fuzzing::referenceLines(contentOf(kStateFile));
  if (hasLineTooLong(stateLines)) return allowed;
  std::string entry = stateLines.empty() ? "" : stateLines.front();
  for (std::size_t slot = 0; slot < entries.size(); ++slot) {
    if (entries[slot] == entry) {
      entry = slot + 1 < entries.size() ? entries[slot + 1] : "";
      break;
    }
  }
  if (entry.empty() && !entries.empty()) entry = entries.front();
  allowed[kStateFile] = {{entry + kLineEnd, false}};
  files[keyOf(files, kStateFile).value_or(kStateFile)] = {entry + kLineEnd};

  // Mono, then ANSI; a source that is missing or refused ends the copying.
  for (const auto& [suffix, targetName] : {std::pair{lines[3], lines[1]}, std::pair{lines[2], lines[0]}}) {
    ShapedName source = shapedName(entry + suffix);
    std::vector<std::string> copies;
    if (source.kind == ShapedName::Unknown) {
      for (const auto& [name, contents] : files) {
        for (const std::string& content : contents) copies.push_back(copied(content));
      }
    } else if (source.kind == ShapedName::Path) {
      if (std::optional<std::string> key = keyOf(files, source.path)) {
        for (const std::string& content : files[*key]) copies.push_back(copied(content));
      }
    }
    if (copies.empty()) break;
    std::string target = fileWrittenBy(targetName);
    if (target.empty()) continue;
    for (const std::string& copy : copies) allowed[target].push_back({copy, true});
    files[keyOf(files, target).value_or(target)] = copies;
  }
  return allowed;
}

// The bytes of the file a path names in a snapshot, in any letter case.
std::string heldIn(const std::map<std::string, std::string>& snapshot, const std::string& path) {
  auto exact = snapshot.find(path);
  if (exact != snapshot.end()) return exact->second;
  for (const auto& [name, bytes] : snapshot) {
    if (upper(name) == path) return bytes;
  }
  return "";
}

std::string contentFaults(const RunFiles& run, const std::map<std::string, std::string>& after) {
  std::string faults;
  for (const auto& [path, options] : allowedAfter(run)) {
    std::string held = heldIn(after, path);
    bool fits = std::any_of(options.begin(), options.end(), [&](const Allowed& option) {
      return held == option.bytes || (option.orAPrefix && option.bytes.starts_with(held));
    });
    if (!fits) {
      faults += " " + path + " holds " + std::to_string(held.size()) + " bytes that are not what the run may leave";
      if (held.size() < kShownConsoleEnd) faults += " (\"" + held + "\")";
      faults += ";";
    }
  }
  return faults;
}

// What is wrong with one run; empty when nothing is.
std::string faultsOfRun(int index, const std::filesystem::path& root) {
  Random random(kSeed + static_cast<std::uint32_t>(index));
  RunFiles run = randomRun(random);
  std::filesystem::path directory = root / std::to_string(index);
  for (const auto& [name, bytes] : run.files) {
    std::filesystem::create_directories((directory / name).parent_path());
    std::ofstream(directory / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::filesystem::create_directories(directory / "SUB");
  std::map<std::string, std::string> before = snapshotOf(directory);

  testing::BinaryRunOptions options;
  options.arguments = {run.parameter};
  options.workingDirectory = directory;
  options.timeout = kTimeout;
  testing::BinaryRun result = testing::runBinary(testing::newsjuggleBinary(), options);

  std::string faults;
  if (result.timedOut) faults += " timed out;";
  if (result.exitStatus != 0) faults += " exit status " + std::to_string(result.exitStatus) + ";";
  if (!testing::endsAsARunMust(result.output)) {
    std::size_t shown = std::min<std::size_t>(kShownConsoleEnd, result.output.size());
    faults += " console ends \"" + result.output.substr(result.output.size() - shown) + "\";";
  }
  std::map<std::string, std::string> after = snapshotOf(directory);
  for (const auto& [name, bytes] : before) {
    auto found = after.find(name);
    if (found == after.end()) {
      faults += " removed " + name + ";";
    } else if (found->second != bytes && run.writable.count(upper(name)) == 0) {
      faults += " wrote " + name + ";";
    }
  }
  for (const auto& [name, bytes] : after) {
    if (before.count(name) == 0 && run.writable.count(upper(name)) == 0) faults += " made " + name + ";";
  }
  faults += contentFaults(run, after);
  return faults.empty() ? faults : "run " + std::to_string(index) + ":" + faults;
}

// Calls work(index) for each index below count, on several threads.
template <class Work>
void forEachIndex(int count, Work work) {
  std::atomic<int> next{0};
  std::vector<std::thread> workers;
  // qemu-user sometimes hangs a fork made while other threads run: under
  // emulation the runs are made one at a time.
  unsigned parallelRuns = testing::runsUnderEmulation() ? 1 : kParallelRuns;
  for (unsigned i = 0; i < parallelRuns; ++i) {
    workers.emplace_back([&] {
      for (int index = next++; index < count; index = next++) work(index);
    });
  }
  for (std::thread& worker : workers) worker.join();
}

TEST(RandomRuns, EveryRunEndsCleanlyAndLeavesTheStateAndTargetsTheModelAllows) {
  testing::ScratchDirectory scratch;
  std::vector<std::string> faults(kRuns);
  forEachIndex(kRuns, [&](int index) { faults[static_cast<std::size_t>(index)] = faultsOfRun(index, scratch.path()); });
  for (const std::string& fault : faults) EXPECT_EQ(fault, "");
}

// Random layouts of the files a night touches: each of the configuration,
// CURRENT.SCN, the news files of two entries and the two targets is a plain
// file (of some mode), missing, a hard link to another of them, or a
// symbolic link to another (made yet or not, by its name or in other letter
// case), to one through a directory link, to a directory or to where nothing
// can be made; the configuration spells targets and entries in some letter
// case, now and then a name of another of the files, and CURRENT.SCN names
// the first entry as its line spells it. Where the tests run as root, some layouts
// are checked and run as a user whom permissions bind, their directory and
// each file that user's or root's, of some mode. Over the two nights of the
// rotation, --check exits 1 exactly when a night ends in the advice, the
// check changes nothing, the configuration never changes, and where the
// check passes no file changes but CURRENT.SCN and the targets.
constexpr int kLayouts = 1000;
const char* const kLayoutFiles[] = {"NEWS.CFG", "CURRENT.SCN", "A.ASC", "A.ANS", "B.ASC", "B.ANS", "MONO.TXT", "ANSI.TXT"};
constexpr std::size_t kLayoutFileCount = std::size(kLayoutFiles);

std::string someCase(Random& random, std::string name) {
  if (random.percent(70)) return name;
  for (char& c : name) c = static_cast<char>(random.percent(50) ? std::tolower(static_cast<unsigned char>(c)) : c);
  return name;
}

struct Layout {
  std::string description;  // how each file was laid out, to tell a failing layout
  std::string parameter = "NEWS.CFG";
  // The user the check and the nights run as; none for the tests' own.
  std::optional<testing::BoardUser> runAs;
  // Upper-cased: the files the nights may write.
  std::set<std::string> written;
  // The targets as the configuration spells them.
  std::string monoTarget;
  std::string ansiTarget;
};

std::string lowerCased(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The modes a file of a layout run as another user may have, with how a
// failing layout tells them.
struct DrawnMode {
  std::filesystem::perms mode;
  const char* told;
};

constexpr std::filesystem::perms kOwnerRead = std::filesystem::perms::owner_read;
constexpr std::filesystem::perms kOwnerWrite = std::filesystem::perms::owner_write;
constexpr std::filesystem::perms kAllRead =
    std::filesystem::perms::owner_read | std::filesystem::perms::group_read | std::filesystem::perms::others_read;
const DrawnMode kDrawnModes[] = {{kAllRead | kOwnerWrite, "0644"},
                                 {kAllRead, "0444"},
                                 {kOwnerRead | kOwnerWrite, "0600"},
                                 {kOwnerRead, "0400"},
                                 {std::filesystem::perms::none, "0000"},
                                 {kAllRead | kOwnerWrite | std::filesystem::perms::group_write |
                                      std::filesystem::perms::others_write,
                                  "0666"}};

// A layout run as the user: the directory and every file made the user's,
// then the directory now and then root's, and up to two files root's or of
// a mode drawn, or both. What the user may not do there, root may: only the
// user's run can show it.
void giveOwnersAndModes(Random& random, const std::filesystem::path& directory, const testing::BoardUser& user,
                        Layout& layout) {
  namespace fs = std::filesystem;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    ::lchown(entry.path().c_str(), user.uid, user.gid);
  }
  bool directoryRoots = random.percent(10);
  if (!directoryRoots && ::chown(directory.c_str(), user.uid, user.gid) != 0) throw std::runtime_error("chown");
  layout.description += directoryRoots ? " run as the user, the directory root's;" : " run as the user;";
  for (std::size_t changed = random.below(3); changed > 0; --changed) {
    const char* name = kLayoutFiles[random.below(kLayoutFileCount)];
    fs::path at = directory / name;
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(at, error)) || !fs::is_regular_file(at, error)) continue;
    unsigned how = static_cast<unsigned>(random.below(3));
    std::string told;
    if (how != 1) {
      ::chown(at.c_str(), 0, 0);
      told = "root's";
    }
    if (how != 0) {
      const DrawnMode& mode = kDrawnModes[random.below(std::size(kDrawnModes))];
      fs::permissions(at, mode.mode);
      told += std::string(told.empty() ? "" : ", ") + "mode " + mode.told;
    }
    layout.description += " " + std::string(name) + " " + told + ";";
  }
}

Layout layOut(Random& random, const std::filesystem::path& directory, const std::optional<testing::BoardUser>& user) {
  namespace fs = std::filesystem;
  Layout layout;
  if (user && random.percent(30)) layout.runAs = user;
  fs::create_directories(directory / "D");
  fs::create_directory_symlink(".", directory / "L");
  std::string monoTarget = someCase(random, "MONO.TXT");
  std::string ansiTarget = someCase(random, "ANSI.TXT");
  if (random.percent(10)) monoTarget = someCase(random, kLayoutFiles[random.below(kLayoutFileCount)]);
  if (random.percent(10)) ansiTarget = someCase(random, kLayoutFiles[random.below(kLayoutFileCount)]);
  std::string first = someCase(random, "A");
  std::string config = ansiTarget + "\r\n" + monoTarget + "\r\n.ANS\r\n.ASC\r\n" + first + "\r\n" +
                       someCase(random, "B") + "\r\n";
  layout.description = "targets " + monoTarget + " and " + ansiTarget + ";";
  layout.written = {"CURRENT.SCN", upper(monoTarget), upper(ansiTarget)};
  layout.monoTarget = monoTarget;
  layout.ansiTarget = ansiTarget;
  // The state names the first entry as its line spells it, or none. Letter
  // case counts in the rotation: a state spelled otherwise holds the
  // rotation on it, and the check, which tells the cure, still looks at the
  // entries whose turn the cure brings back.
  std::string state = random.percent(50) ? "" : first + "\r\n";
  layout.description += " CURRENT.SCN holding " + (state.empty() ? "nothing" : state.substr(0, 1)) + ";";
  std::map<std::string, std::string> plain{{"NEWS.CFG", config}, {"CURRENT.SCN", state},
                                           {"A.ASC", "A MONO\r\n"}, {"A.ANS", "A ANSI\r\n"}, {"B.ASC", "B MONO\r\n"},
                                           {"B.ANS", "B ANSI\r\n"}, {"MONO.TXT", "OLD MONO\r\n"},
                                           {"ANSI.TXT", "OLD ANSI\r\n"}};
  // Plain files first, so that hard links find them.
  enum class Kind {
    Plain,
    Missing,
    HardLink,
    Link,
    LinkInOtherCase,
    LinkThroughDirectoryLink,
    LinkToDirectory,
    LinkToNowhere
  };
  std::vector<Kind> kinds;
  for (std::size_t file = 0; file < kLayoutFileCount; ++file) {
    unsigned draw = static_cast<unsigned>(random.below(100));
    // Where owners and modes are what the layout is about, mostly files.
    if (layout.runAs) draw = draw < 95 ? 0 : 45 + (draw - 95) * 11;
    kinds.push_back(draw < 45   ? Kind::Plain
                    : draw < 55 ? Kind::Missing
                    : draw < 67 ? Kind::HardLink
                    : draw < 77 ? Kind::Link
                    : draw < 82 ? Kind::LinkInOtherCase
                    : draw < 90 ? Kind::LinkThroughDirectoryLink
                    : draw < 95 ? Kind::LinkToDirectory
                                : Kind::LinkToNowhere);
  }
  for (std::size_t file = 0; file < kLayoutFileCount; ++file) {
    if (kinds[file] != Kind::Plain && kinds[file] != Kind::HardLink) continue;
    std::ofstream(directory / kLayoutFiles[file], std::ios::binary) << plain[kLayoutFiles[file]];
  }
  for (std::size_t file = 0; file < kLayoutFileCount; ++file) {
    fs::path at = directory / kLayoutFiles[file];
    std::string other = kLayoutFiles[(file + 1 + random.below(kLayoutFileCount - 1)) % kLayoutFileCount];
    std::string how = "plain";
    std::error_code error;
    switch (kinds[file]) {
      case Kind::Plain:
        if (random.percent(5)) {
          fs::permissions(at, fs::perms::owner_read | fs::perms::group_read, error);
          how = "plain, read-only";
        }
        break;
      case Kind::Missing: how = "missing"; break;
      case Kind::HardLink:
        fs::remove(at);
        fs::create_hard_link(directory / other, at, error);
        how = error ? "missing (no " + other + " to link)" : "hard link to " + other;
        break;
      case Kind::Link:
        fs::create_symlink(other, at);
        how = "link to " + other;
        break;
      case Kind::LinkInOtherCase:
        fs::create_symlink(lowerCased(other), at);
        how = "link to " + lowerCased(other);
        break;
      case Kind::LinkThroughDirectoryLink:
        fs::create_symlink("L/" + other, at);
        how = "link to L/" + other;
        break;
      case Kind::LinkToDirectory:
        fs::create_symlink("D", at);
        how = "link to D";
        break;
      case Kind::LinkToNowhere:
        fs::create_symlink("GONE/" + other, at);
        how = "link to GONE/" + other;
        break;
    }
    layout.description += " " + std::string(kLayoutFiles[file]) + " " + how + ";";
  }
  if (random.percent(10)) layout.parameter = "news.cfg";
  if (layout.runAs) giveOwnersAndModes(random, directory, *user, layout);
  return layout;
}

// Each name in the directory as it stands: a link's text, or a file's bytes.
std::map<std::string, std::string> layoutOf(const std::filesystem::path& directory) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    std::string name = entry.path().filename().string();
    std::error_code error;
    fs::file_status status = fs::symlink_status(entry.path(), error);
    if (fs::is_symlink(status)) {
      names[name] = "-> " + fs::read_symlink(entry.path(), error).string();
    } else if (fs::is_regular_file(status)) {
      std::ifstream in(entry.path(), std::ios::binary);
      names[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
      names[name] = "(not a file)";
    }
  }
  return names;
}

// What is wrong with one layout; empty when nothing is.
std::string faultsOfLayout(std::uint32_t seed, int index, const std::filesystem::path& root,
                           const std::optional<testing::BoardUser>& user) {
  Random random(seed + static_cast<std::uint32_t>(index));
  std::filesystem::path directory = root / std::to_string(index);
  Layout layout = layOut(random, directory, user);
  auto start = [&](std::vector<std::string> arguments) {
    testing::BinaryStart how;
    how.user = layout.runAs;
    return testing::runBinary(testing::newsjuggleBinary(),
                              {std::move(arguments), {"COMSPEC=/bin/true"}, directory, kTimeout}, how);
  };
  std::map<std::string, std::string> before = layoutOf(directory);
  std::string faults;
  testing::BinaryRun check = start({"--check", layout.parameter});
  if (check.timedOut || (check.exitStatus != 0 && check.exitStatus != 1)) {
    faults += " the check ended with status " + std::to_string(check.exitStatus) + ";";
  }
  if (layoutOf(directory) != before) faults += " the check changed a file;";
  // What each variant's news may be, read through the entries' names.
  auto through = [&](const char* name) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(directory / name, error)) return std::string("(no file)");
    std::ifstream in(directory / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  // A target is found as the run finds it: as spelled, or else the first
  // name in byte order that matches regardless of letter case. A night can
  // make both, as when one target links to the other's name in other case.
  auto target = [&](const std::string& name) {
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(directory / name, error))) return through(name.c_str());
    std::set<std::string> matches;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      if (upper(entry.path().filename().string()) == upper(name)) matches.insert(entry.path().filename().string());
    }
    return matches.empty() ? std::string("(no file)") : through(matches.begin()->c_str());
  };
  std::set<std::string> monoNews{through("A.ASC"), through("B.ASC")};
  std::set<std::string> ansiNews{through("A.ANS"), through("B.ANS")};
  bool advised = false;
  for (int night = 0; night < 2; ++night) {
    testing::BinaryRun run = start({layout.parameter});
    if (run.timedOut) faults += " a night hung;";
    advised = advised || run.output.find(" SORRY THERE SEEMS TO BE AN ERROR!\r\n") != std::string::npos;
    // A night the check said yes to puts each variant's news in its target.
    if (check.exitStatus == 0 &&
        (monoNews.count(target(layout.monoTarget)) == 0 || ansiNews.count(target(layout.ansiTarget)) == 0)) {
      faults += " a target holds news not of its variant;";
    }
  }
  if (advised != (check.exitStatus == 1)) {
    faults += advised ? " a night ended in the advice where the check passed:\n" + check.output
                      : " the check failed where no night ended in the advice:\n" + check.output;
  }
  std::map<std::string, std::string> after = layoutOf(directory);
  for (const auto& [name, bytes] : before) {
    bool written = layout.written.count(upper(name)) != 0;
    auto found = after.find(name);
    bool changed = found == after.end() || found->second != bytes;
    if (changed && (name == "NEWS.CFG" || (check.exitStatus == 0 && !written))) faults += " " + name + " changed;";
  }
  return faults.empty() ? faults : "layout " + std::to_string(index) + " (" + layout.description + "):" + faults;
}

// The suite lays out the same layouts each time, so that a build passes or
// fails on its code alone. Set NEWSJUGGLE_LAYOUT_SEED to another number, or
// to "random" to draw one (it is printed), to explore further, and
// NEWSJUGGLE_LAYOUTS to draw more of them. The seed is the one whose layout
// 860 (a target linked to the other's name in other letter case) once failed.
constexpr std::uint32_t kLayoutSeed = 3601604955;

std::uint32_t layoutSeed() {
  const char* seedText = std::getenv("NEWSJUGGLE_LAYOUT_SEED");
  if (seedText == nullptr) return kLayoutSeed;
  if (std::string_view(seedText) == "random") return std::random_device{}();
  return static_cast<std::uint32_t>(std::stoul(seedText));
}

TEST(RandomLayouts, TheCheckAndTheNightsAgreeAndNoKeptFileChanges) {
  const char* countText = std::getenv("NEWSJUGGLE_LAYOUTS");
  std::uint32_t seed = layoutSeed();
  int count = countText != nullptr ? std::stoi(countText) : kLayouts;
  std::cout << "NEWSJUGGLE_LAYOUT_SEED=" << seed << " NEWSJUGGLE_LAYOUTS=" << count << "\n";
  testing::ScratchDirectory scratch;
  // Another user, where the tests run as root and that user can start the
  // program; the scratch directory lets it reach the layouts.
  std::optional<testing::BoardUser> user = testing::userBoundByPermissions();
  if (user && testing::whyUserCannotStartTheProgram(*user)) user.reset();
  if (user) std::filesystem::permissions(scratch.path(), std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
  std::vector<std::string> faults(static_cast<std::size_t>(count));
  forEachIndex(count, [&](int index) {
    faults[static_cast<std::size_t>(index)] = faultsOfLayout(seed, index, scratch.path(), user);
  });
  for (const std::string& fault : faults) EXPECT_EQ(fault, "") << "NEWSJUGGLE_LAYOUT_SEED=" << seed;
}

}  // namespace
}  // namespace newsjuggle

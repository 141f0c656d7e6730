#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/binary_run.h"
#include "support/case_names.h"
#include "support/scratch_directory.h"

// Every name a night touches against every refusal a name can meet: each
// row lays one name out as the refusal needs, and --check must name it in an
// error while the run ends in the advice, neither changing a file the run
// keeps. Cells another table already holds are left out below, each with the
// row that holds it.
namespace newsjuggle {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;

const std::string kAdvice = " SORRY THERE SEEMS TO BE AN ERROR!\r\n";

// The configuration's lines, each replaceable by a row.
struct Lines {
  std::string ansiTarget = "BBSNEWS.ANS";
  std::string monoTarget = "BBSNEWS.ASC";
  std::string entry = "WEEKLY";
  std::string ansiSuffix = ".ANS";
  std::string monoSuffix = ".ASC";
};

struct Night {
  Lines lines;
  std::string configName = "NEWS.CFG";
  std::string interpreter = "/bin/true";
  // False where the configuration's own name is what the row refuses.
  bool configWritten = true;
  // The files a night may write; the others it keeps as they are.
  std::vector<std::string> written = {"BBSNEWS.ASC", "BBSNEWS.ANS", "CURRENT.SCN"};
};

struct RefusalCase {
  std::string name;     // the name a night touches
  std::string refusal;  // the refusal it meets
  std::function<void(const ScratchDirectory&, Night&)> arrange;
  // Each must be part of an error line of the check.
  std::vector<std::string> errors;
  // Directory modes keep out only a user whom permissions bind.
  bool asOtherUser = false;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name << " " << c.refusal; }

void writeConfig(const ScratchDirectory& s, const Night& n) {
  s.write(n.configName, n.lines.ansiTarget + "\r\n" + n.lines.monoTarget + "\r\n" + n.lines.ansiSuffix + "\r\n" +
                            n.lines.monoSuffix + "\r\n" + n.lines.entry + "\r\nEVENTS\r\n");
}

void makeFifo(const ScratchDirectory& s, const std::string& name) {
  fs::remove(s.path() / name);
  ASSERT_EQ(::mkfifo((s.path() / name).c_str(), 0666), 0);
}

// A directory of that name that the programs' user may not search.
void makeUnsearchable(const ScratchDirectory& s, const std::string& directory) {
  fs::create_directory(s.path() / directory);
  fs::permissions(s.path() / directory, fs::perms::owner_read | fs::perms::owner_write);
}

// "D\D\...\" deep enough that a name below it grows past what a name may be.
std::string tooDeep() {
  std::string deep;
  for (int i = 0; i < 64; ++i) deep += "D\\";
  return deep;
}

// The devices the system reserves, by name and by four letters and a colon.
const std::vector<std::string> kDevices = {"AUX",   "PRN",   "COM1",  "COM2",  "COM3",  "COM4",
                                           "LPT1",  "LPT2",  "LPT3",  "KYBD:", "SCRN:", "CONS:",
                                           "COM1:", "COM2:", "LPT1:", "LPT2:", "LPT3:", "PIPE:"};

std::vector<RefusalCase> deviceRows() {
  std::vector<RefusalCase> rows;
  for (const std::string& device : kDevices) {
    std::string refusal = "naming the device " + device;
    if (device.ends_with(':')) refusal = "naming the device " + device.substr(0, 4) + " and a colon";
    rows.push_back({"the configuration", refusal, [device](const auto&, auto& n) {
                      n.configName = device;
                      n.configWritten = false;
                    },
                    {device + ": error: the configuration names a device the run cannot open"}});
    // PRN as an entry is a row of the check-and-run table.
    if (device != "PRN") {
      rows.push_back({"the entry's news files", refusal, [device](const auto&, auto& n) { n.lines.entry = device; },
                      {"NEWS.CFG:5: error: mono news file " + device + ".ASC of entry " + device +
                           " is refused: names a device the run cannot open",
                       "NEWS.CFG:5: error: ANSI news file " + device + ".ANS of entry " + device +
                           " is refused: names a device the run cannot open"}});
    }
    rows.push_back({"the mono target", refusal, [device](const auto&, auto& n) { n.lines.monoTarget = device; },
                    {"NEWS.CFG:2: error: mono target " + device + " is refused: names a device the run cannot open"}});
    rows.push_back({"the ANSI target", refusal, [device](const auto&, auto& n) { n.lines.ansiTarget = device; },
                    {"NEWS.CFG:1: error: ANSI target " + device + " is refused: names a device the run cannot open"}});
  }
  return rows;
}

// Held elsewhere: the entry's news files, the mono target and CURRENT.SCN
// against a refused character, a name too long, a missing directory and the
// kinds FIFO and directory, as far as the check-and-run table has them; the
// start directory too long or gone for CURRENT.SCN. The state file's name is
// fixed and the interpreter's is the host's own, so no DOS naming rule or
// device name reaches them.
std::vector<RefusalCase> otherRows() {
  return {
      {"the configuration", "holding a refused character",
       [](const auto&, auto& n) {
         n.configName = "NE+WS.CFG";
       },
       {"NE+WS.CFG: error: the configuration holds a character no name may hold"}},
      {"the ANSI target", "holding a refused character", [](const auto&, auto& n) { n.lines.ansiTarget = "BBS+NEWS.ANS"; },
       {"NEWS.CFG:1: error: ANSI target BBS+NEWS.ANS is refused: holds a character no name may hold"}},
      {"the configuration", "that is a directory",
       [](const auto& s, auto& n) {
         n.configName = "CFGDIR";
         n.configWritten = false;
         fs::create_directory(s.path() / "CFGDIR");
       },
       {"CFGDIR: error: the configuration"}},
      {"the configuration", "that is a FIFO",
       [](const auto& s, auto& n) {
         n.configName = "NEWS.FIF";
         n.configWritten = false;
         makeFifo(s, "NEWS.FIF");
       },
       {"NEWS.FIF: error: the configuration"}},
      {"the mono news file", "that is a directory",
       [](const auto& s, auto&) {
         fs::remove(s.path() / "WEEKLY.ASC");
         fs::create_directory(s.path() / "WEEKLY.ASC");
       },
       {"NEWS.CFG:5: error: mono news file WEEKLY.ASC of entry WEEKLY"}},
      {"the ANSI news file", "that is a FIFO", [](const auto& s, auto&) { makeFifo(s, "WEEKLY.ANS"); },
       {"NEWS.CFG:5: error: ANSI news file WEEKLY.ANS of entry WEEKLY"}},
      {"the mono target", "that is a directory",
       [](const auto& s, auto&) {
         fs::remove(s.path() / "BBSNEWS.ASC");
         fs::create_directory(s.path() / "BBSNEWS.ASC");
       },
       {"NEWS.CFG:2: error: mono target BBSNEWS.ASC"}},
      {"the ANSI target", "that is a FIFO", [](const auto& s, auto&) { makeFifo(s, "BBSNEWS.ANS"); },
       {"NEWS.CFG:1: error: ANSI target BBSNEWS.ANS"}},
      {"the interpreter", "that is a directory",
       [](const auto& s, auto& n) {
         fs::create_directory(s.path() / "SHELL");
         n.interpreter = (s.path() / "SHELL").string();
       },
       {"COMSPEC: error: the display's command interpreter"}},
      {"the interpreter", "that is a FIFO",
       [](const auto& s, auto& n) {
         makeFifo(s, "SHELL");
         fs::permissions(s.path() / "SHELL", fs::perms::all);
         n.interpreter = (s.path() / "SHELL").string();
       },
       {"COMSPEC: error: the display's command interpreter"}},
      {"the configuration", "growing too long",
       [](const auto&, auto& n) {
         n.configName = tooDeep() + "NEWS.CFG";
         n.configWritten = false;
       },
       {": error: the configuration is longer than 129 characters once resolved"}},
      {"the mono target", "growing too long", [](const auto&, auto& n) { n.lines.monoTarget = tooDeep() + "BBSNEWS.ASC"; },
       {"NEWS.CFG:2: error: mono target " + tooDeep() + "BBSNEWS.ASC is refused: is longer than 129 characters"}},
      {"the ANSI target", "growing too long", [](const auto&, auto& n) { n.lines.ansiTarget = tooDeep() + "BBSNEWS.ANS"; },
       {"NEWS.CFG:1: error: ANSI target " + tooDeep() + "BBSNEWS.ANS is refused: is longer than 129 characters"}},
      {"the interpreter", "whose path is longer than the system takes",
       [](const auto& s, auto& n) {
         std::string path = s.path().string();
         while (path.size() <= PATH_MAX) path += "/.";
         n.interpreter = path + "/sh";
       },
       {"COMSPEC: error: the display's command interpreter"}},
      {"the configuration", "in a missing directory",
       [](const auto&, auto& n) {
         n.configName = "NOSUCH/NEWS.CFG";
         n.configWritten = false;
       },
       {"NOSUCH/NEWS.CFG: error: the configuration"}},
      {"the entry's news files", "in a missing directory", [](const auto&, auto& n) { n.lines.entry = "NOSUCH\\WEEKLY"; },
       {"NEWS.CFG:5: error: mono news file NOSUCH\\WEEKLY.ASC of entry NOSUCH\\WEEKLY",
        "NEWS.CFG:5: error: ANSI news file NOSUCH\\WEEKLY.ANS of entry NOSUCH\\WEEKLY"}},
      {"the interpreter", "in a missing directory",
       [](const auto& s, auto& n) { n.interpreter = (s.path() / "NOSUCH" / "sh").string(); },
       {"COMSPEC: error: the display's command interpreter"}},
      {"the configuration", "in a directory that may not be searched",
       [](const auto& s, auto& n) {
         makeUnsearchable(s, "LOCKED");
         n.configName = "LOCKED/NEWS.CFG";
       },
       {"LOCKED/NEWS.CFG: error: the configuration"}, true},
      {"CURRENT.SCN", "linked into a directory that may not be searched",
       [](const auto& s, auto&) {
         makeUnsearchable(s, "LOCKED");
         fs::create_symlink("LOCKED/CURRENT.SCN", s.path() / "CURRENT.SCN");
       },
       {"CURRENT.SCN: error: cannot be read: its directory cannot be searched"}, true},
      {"the entry's news files", "in a directory that may not be searched",
       [](const auto& s, auto& n) {
         makeUnsearchable(s, "LOCKED");
         n.lines.entry = "LOCKED\\WEEKLY";
       },
       {"NEWS.CFG:5: error: mono news file LOCKED\\WEEKLY.ASC of entry LOCKED\\WEEKLY",
        "NEWS.CFG:5: error: ANSI news file LOCKED\\WEEKLY.ANS of entry LOCKED\\WEEKLY"},
       true},
      {"the mono target", "in a directory that may not be searched",
       [](const auto& s, auto& n) {
         makeUnsearchable(s, "LOCKED");
         n.lines.monoTarget = "LOCKED\\BBSNEWS.ASC";
       },
       {"NEWS.CFG:2: error: mono target LOCKED\\BBSNEWS.ASC: its directory cannot be searched"}, true},
      {"the ANSI target", "in a directory that may not be searched",
       [](const auto& s, auto& n) {
         makeUnsearchable(s, "LOCKED");
         n.lines.ansiTarget = "LOCKED\\BBSNEWS.ANS";
       },
       {"NEWS.CFG:1: error: ANSI target LOCKED\\BBSNEWS.ANS: its directory cannot be searched"}, true},
      {"the interpreter", "in a directory that may not be searched",
       [](const auto& s, auto& n) {
         makeUnsearchable(s, "LOCKED");
         n.interpreter = (s.path() / "LOCKED" / "sh").string();
       },
       {"COMSPEC: error: the display's command interpreter"}, true},
  };
}

void hardLink(const ScratchDirectory& s, const std::string& name, const std::string& existing) {
  fs::remove(s.path() / name);
  fs::create_hard_link(s.path() / existing, s.path() / name);
}

// CURRENT.SCN as a night before left it.
void writeState(const ScratchDirectory& s) { s.write("CURRENT.SCN", "\r\n"); }

// The entry's news file of that variant named CURRENT.SCN, in the letter
// case given, the state file thus being one of the files the rotation reads.
RefusalCase newsNamedState(const std::string& variant, const std::string& spelling) {
  std::string form = spelling == "CURRENT" ? "by name" : "in other letter case";
  return {"CURRENT.SCN and the entry's " + variant + " news file", form,
          [variant, spelling](const auto& s, auto& n) {
            n.lines.entry = spelling;
            (variant == "mono" ? n.lines.monoSuffix : n.lines.ansiSuffix) = spelling == "CURRENT" ? ".SCN" : ".scn";
            s.write("CURRENT.SCN", "NEWS\r\n");
            s.write(variant == "mono" ? "CURRENT.ANS" : "CURRENT.ASC", "NEWS\r\n");
            n.written = {"BBSNEWS.ASC", "BBSNEWS.ANS"};
          },
          {"CURRENT.SCN: error: is " + variant + " news file"}};
}

// CURRENT.SCN naming ARCHIVE, which no line holds, so that the rotation
// stays on it.
void stayOnArchive(const ScratchDirectory& s) {
  s.write("CURRENT.SCN", "ARCHIVE\r\n");
  s.write("ARCHIVE.ASC", "NEWS\r\n");
  s.write("ARCHIVE.ANS", "NEWS\r\n");
}

// Each pairing of files that must not be one file, by name, in other letter
// case, by a hard link, by a symbolic link and by a link to where nothing
// stands yet. Held elsewhere: CURRENT.SCN and the configuration in every
// form; CURRENT.SCN and the mono news by name and by a hard link to a later
// entry's; the mono target and the configuration in other letter case, and
// CURRENT.SCN not yet made; the ANSI target and CURRENT.SCN by name, and a
// later entry's ANSI news in other letter case; the mono target and the mono
// news through a link, and the ANSI news by name; the two targets through a
// link, and through one to where the mono target will be made.
std::vector<RefusalCase> pairRows() {
  std::vector<RefusalCase> rows = {newsNamedState("ANSI", "CURRENT"), newsNamedState("ANSI", "current"),
                                   newsNamedState("mono", "current")};
  for (const std::string& variant : {std::string("mono"), std::string("ANSI")}) {
    std::string news = variant == "mono" ? "WEEKLY.ASC" : "WEEKLY.ANS";
    std::string pair = "CURRENT.SCN and the entry's " + variant + " news file";
    std::string error = "CURRENT.SCN: error: is " + variant + " news file " + news + " of entry WEEKLY";
    rows.push_back({pair, "by a hard link", [news](const auto& s, auto&) { hardLink(s, "CURRENT.SCN", news); }, {error}});
    rows.push_back({pair, "by a symbolic link", [news](const auto& s, auto&) { s.replaceWithLink("CURRENT.SCN", news); },
                    {error}});
  }
  struct Target {
    std::string label;
    std::string name;
    std::string place;
    std::string Lines::*line;
  };
  const std::vector<Target> targets = {{"mono", "BBSNEWS.ASC", "NEWS.CFG:2", &Lines::monoTarget},
                                       {"ANSI", "BBSNEWS.ANS", "NEWS.CFG:1", &Lines::ansiTarget}};
  struct Kept {
    std::string label;
    std::string name;
    std::string is;  // how the check names it
  };
  const std::vector<Kept> kept = {{"CURRENT.SCN", "CURRENT.SCN", "the state file CURRENT.SCN"},
                                  {"the configuration", "NEWS.CFG", "the configuration NEWS.CFG"},
                                  {"the entry's mono news file", "WEEKLY.ASC", "mono news file WEEKLY.ASC of entry WEEKLY"},
                                  {"the entry's ANSI news file", "WEEKLY.ANS", "ANSI news file WEEKLY.ANS of entry WEEKLY"}};
  for (const Target& target : targets) {
    for (const Kept& file : kept) {
      std::string pair = "the " + target.label + " target and " + file.label;
      std::string error = target.place + ": error: " + target.label + " target ";
      auto spelled = [target, file](const std::string& spelling) {
        return [target, file, spelling](const ScratchDirectory& s, Night& n) {
          if (file.name == "CURRENT.SCN") writeState(s);
          n.lines.*target.line = spelling;
        };
      };
      std::string lower = file.name;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      bool heldElsewhere = (target.label == "ANSI" && file.name == "CURRENT.SCN") ||
                           (target.label == "mono" && file.name == "WEEKLY.ANS");
      if (!heldElsewhere) rows.push_back({pair, "by name", spelled(file.name), {error + file.name + " is " + file.is}});
      if (!(target.label == "mono" && file.name == "NEWS.CFG")) {
        rows.push_back({pair, "in other letter case", spelled(lower), {error + lower + " is " + file.is}});
      }
      rows.push_back({pair, "by a hard link",
                      [target, file](const auto& s, auto&) {
                        if (file.name == "CURRENT.SCN") writeState(s);
                        hardLink(s, target.name, file.name);
                      },
                      {error + target.name + " is " + file.is}});
      if (!(target.label == "mono" && file.name == "WEEKLY.ASC")) {
        rows.push_back({pair, "by a symbolic link",
                        [target, file](const auto& s, auto&) {
                          if (file.name == "CURRENT.SCN") writeState(s);
                          s.replaceWithLink(target.name, file.name);
                        },
                        {error + target.name + " is " + file.is}});
      }
    }
    std::string pair = "the " + target.label + " target and CURRENT.SCN";
    if (target.label == "ANSI") {
      rows.push_back({pair, "by a link to where CURRENT.SCN will be made",
                      [target](const auto& s, auto&) { s.replaceWithLink(target.name, "CURRENT.SCN"); },
                      {target.place + ": error: " + target.label + " target " + target.name}});
    }
    rows.push_back({pair, "by CURRENT.SCN linked to where the target will be made",
                    [target](const auto& s, auto&) {
                      fs::remove(s.path() / target.name);
                      s.replaceWithLink("CURRENT.SCN", target.name);
                    },
                    {target.place + ": error: " + target.label + " target " + target.name}});
  }
  // A name looked up by itself finds what a link made first under another
  // letter case.
  rows.push_back({"the ANSI target and CURRENT.SCN", "by CURRENT.SCN linked to where the target, in other letter case, will be made",
                  [](const auto& s, auto& n) {
                    fs::remove(s.path() / "BBSNEWS.ANS");
                    s.replaceWithLink("CURRENT.SCN", "BBSNEWS.ANS");
                    n.lines.ansiTarget = "bbsnews.ans";
                  },
                  {"NEWS.CFG:1: error: ANSI target bbsnews.ans is the state file CURRENT.SCN"}});
  rows.push_back({"the two targets", "by the mono target linked to where the ANSI target, in other letter case, will be made",
                  [](const auto& s, auto& n) {
                    fs::remove(s.path() / "BBSNEWS.ANS");
                    s.replaceWithLink("BBSNEWS.ASC", "BBSNEWS.ANS");
                    n.lines.ansiTarget = "bbsnews.ans";
                  },
                  {"NEWS.CFG:2: error: mono target BBSNEWS.ASC is ANSI target bbsnews.ans of line 1"}});
  // Another entry's news is lost as much as the entry's own, whether the
  // night before its turn overwrites it or its turn never comes.
  rows.push_back({"the ANSI target and a later entry's ANSI news file", "by name",
                  [](const auto&, auto& n) { n.lines.ansiTarget = "EVENTS.ANS"; },
                  {"NEWS.CFG:1: error: ANSI target EVENTS.ANS is ANSI news file EVENTS.ANS of entry EVENTS on line 6; "
                   "the run refuses to overwrite a file it keeps"}});
  rows.push_back({"the mono target and a later entry's mono news file", "by a hard link",
                  [](const auto& s, auto&) { hardLink(s, "BBSNEWS.ASC", "EVENTS.ASC"); },
                  {"NEWS.CFG:2: error: mono target BBSNEWS.ASC is mono news file EVENTS.ASC of entry EVENTS on line 6; "
                   "the run refuses to overwrite a file it keeps"}});
  rows.push_back({"the mono target and the mono news file of an entry whose turn never comes", "by name",
                  [](const auto& s, auto& n) {
                    stayOnArchive(s);
                    n.lines.monoTarget = "EVENTS.ASC";
                  },
                  {"NEWS.CFG:2: error: mono target EVENTS.ASC is mono news file EVENTS.ASC of entry EVENTS on line 6; "
                   "the run refuses to overwrite a file it keeps"}});
  rows.push_back({"the mono target and the ANSI news file of the entry CURRENT.SCN names, which no line holds",
                  "by name",
                  [](const auto& s, auto& n) {
                    stayOnArchive(s);
                    n.lines.monoTarget = "ARCHIVE.ANS";
                  },
                  {"NEWS.CFG:2: error: mono target ARCHIVE.ANS is ANSI news file ARCHIVE.ANS of entry ARCHIVE; "
                   "the run refuses to overwrite a file it keeps"}});
  const std::string oneFile = "NEWS.CFG:2: error: mono target BBSNEWS.ASC is ANSI target ";
  rows.push_back({"the two targets", "by name", [](const auto&, auto& n) { n.lines.ansiTarget = "BBSNEWS.ASC"; },
                  {oneFile + "BBSNEWS.ASC of line 1, one file"}});
  rows.push_back({"the two targets", "in other letter case",
                  [](const auto&, auto& n) { n.lines.ansiTarget = "bbsnews.asc"; },
                  {oneFile + "bbsnews.asc of line 1, one file"}});
  rows.push_back({"the two targets", "by a hard link",
                  [](const auto& s, auto&) { hardLink(s, "BBSNEWS.ANS", "BBSNEWS.ASC"); },
                  {oneFile + "BBSNEWS.ANS of line 1, one file"}});
  return rows;
}

std::vector<RefusalCase> allRows() {
  std::vector<RefusalCase> rows = deviceRows();
  for (RefusalCase& row : otherRows()) rows.push_back(std::move(row));
  return rows;
}

// The files a run keeps, with what each holds: everything the night may not
// write.
std::map<std::string, std::string> keptFiles(const ScratchDirectory& s, const Night& n) {
  std::map<std::string, std::string> kept;
  std::error_code error;
  for (fs::recursive_directory_iterator entry(s.path(), fs::directory_options::skip_permission_denied, error), end;
       !error && entry != end; entry.increment(error)) {
    std::string name = fs::relative(entry->path(), s.path()).string();
    if (std::ranges::find(n.written, name) != n.written.end()) continue;
    if (entry->is_regular_file(error)) kept[name] = s.read(name);
  }
  return kept;
}

bool hasErrorLineWith(const std::string& output, const std::string& part) {
  for (std::size_t start = 0; start < output.size();) {
    std::size_t end = std::min(output.find('\n', start), output.size());
    std::string line = output.substr(start, end - start);
    if (line.find(": error:") != std::string::npos && line.find(part) != std::string::npos) return true;
    start = end + 1;
  }
  return false;
}

void chownTree(const fs::path& top, const testing::BoardUser& user) {
  ::lchown(top.c_str(), user.uid, user.gid);
  for (const auto& entry : fs::recursive_directory_iterator(top)) {
    ::lchown(entry.path().c_str(), user.uid, user.gid);
  }
}

class NameRefusals : public ::testing::TestWithParam<RefusalCase> {
 protected:
  void SetUp() override {
    for (const char* name : {"WEEKLY.ASC", "WEEKLY.ANS", "EVENTS.ASC", "EVENTS.ANS"}) scratch.write(name, "NEWS\r\n");
    scratch.write("BBSNEWS.ASC", "OLD MONO\r\n");
    scratch.write("BBSNEWS.ANS", "OLD ANSI\r\n");
    // Rewritten in place once the row has laid its names out.
    writeConfig(scratch, Night{});
  }

  testing::BinaryRun start(const Night& n, std::vector<std::string> arguments,
                           const std::optional<testing::BoardUser>& runAs) const {
    testing::BinaryStart how;
    how.user = runAs;
    return testing::runBinary(testing::newsjuggleBinary(),
                              {std::move(arguments), {"COMSPEC=" + n.interpreter}, scratch.path(),
                               std::chrono::milliseconds(10000)},
                              how);
  }

  ScratchDirectory scratch{"NJ"};
};

TEST_P(NameRefusals, TheCheckNamesTheRefusedNameAndTheRunEndsInTheAdviceKeepingEveryFile) {
  const RefusalCase& c = GetParam();
  std::optional<testing::BoardUser> runAs;
  if (c.asOtherUser) {
    runAs = testing::userBoundByPermissions();
    if (runAs) {
      if (std::optional<std::string> why = testing::whyUserCannotStartTheProgram(*runAs)) GTEST_SKIP() << *why;
    }
  }
  Night night;
  c.arrange(scratch, night);
  if (night.configWritten) writeConfig(scratch, night);
  if (runAs) chownTree(scratch.path(), *runAs);
  std::map<std::string, std::string> before = keptFiles(scratch, night);

  testing::BinaryRun check = start(night, {"--check", night.configName}, runAs);
  ASSERT_FALSE(check.timedOut) << "the check hung";
  EXPECT_EQ(check.exitStatus, 1) << check.output;
  for (const std::string& error : c.errors) EXPECT_TRUE(hasErrorLineWith(check.output, error)) << error << "\n" << check.output;

  testing::BinaryRun run = start(night, {night.configName}, runAs);
  ASSERT_FALSE(run.timedOut) << "the run hung";
  EXPECT_NE(run.output.find(kAdvice), std::string::npos) << run.output;
  EXPECT_EQ(keptFiles(scratch, night), before);
}

INSTANTIATE_TEST_SUITE_P(Grid, NameRefusals, ::testing::ValuesIn(allRows()), testing::NamedByLabel());
INSTANTIATE_TEST_SUITE_P(OneFile, NameRefusals, ::testing::ValuesIn(pairRows()), testing::NamedByLabel());

}  // namespace
}  // namespace newsjuggle

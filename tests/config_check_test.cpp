/*
 * Puts a configuration and its news files into a scratch directory, checks them, and compares the
 * console text, the status and a snapshot of the directory with what the case expects. The same
 * directory then goes through a whole run on a second host, which must end in the advice just when
 * the case expects status 1. The check has to come first, because a run copies over the targets.
 * Cases are plain data in two lists, one for errors and one for a sound setup and warnings, and
 * share one test body. A last test starts the program itself with wrong arguments.
 */
#include "config_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "run_sequence.h"
#include "support/binary_run.h"
#include "support/fault_injecting_host.h"
#include "support/scratch_files_test.h"

namespace newsjuggle {
namespace {

namespace fs = std::filesystem;
using testing::FaultInjectingHost;
using testing::HostCall;
using testing::ScratchDirectory;

const std::string kHeader = "BBSNEWS.ANS\r\nBBSNEWS.ASC\r\n.ANS\r\n.ASC\r\n";

std::string config(const std::string& entries) { return kHeader + entries; }

// The closing note when WEEKLY is next, for instance as the first entry when CURRENT.SCN does not
// exist. It names the mono copy before the ANSI copy, the reverse of their order in the
// configuration.
const std::string kTonight =
    "NEWS.CFG: note: the next run selects WEEKLY and copies WEEKLY.ASC over BBSNEWS.ASC and WEEKLY.ANS over "
    "BBSNEWS.ANS\n";
// Closes the output when no entry can be selected: the configuration is missing, too short or has
// too many entries, or CURRENT.SCN cannot be read or written. A bad entry or target does not lead
// here; those cases still expect the note that names the copies.
const std::string kNoSelection = "NEWS.CFG: note: the next run ends in the advice before it selects an entry\n";

// One row of the case lists. The test body performs the arrangement, holds the check to the output
// and status, then arranges again for the run.
struct CheckCase {
  const char* what;
  // Called before the check and, where arrangeRun is null, once more before the run, with the same
  // directory but another host. It must therefore also work on files it has already changed.
  std::function<void(const ScratchDirectory&, FaultInjectingHost&)> arrange;
  // Compared with the whole console text, so the order of the findings, the closing note and the
  // line ends all count.
  std::string output;
  // 1 when the output holds an error, 0 when it holds warnings or the note alone. The test also
  // takes it as the answer to whether the run ends in the advice, so a case cannot expect 1 for a
  // fault that its run would survive.
  int status;
  // The same fault for a whole run, where the checker asks the host other
  // questions than the run does.
  std::function<void(const ScratchDirectory&, FaultInjectingHost&)> arrangeRun = nullptr;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// CheckCase. It puts the description into the report of a failed case, whose test name is only a
// number.
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.what; }

// Replaces the configuration from SetUp but keeps the four header lines. Cases that need other
// targets or suffixes write the whole file themselves.
void writeConfig(const ScratchDirectory& s, const std::string& entries) { s.write("NEWS.CFG", config(entries)); }

// Names, kinds, sizes, contents and modification times of everything below
// the directory.
using Snapshot = std::map<std::string, std::tuple<fs::file_type, std::string, fs::file_time_type>>;

// Walks the tree and stores kind, content and time under a relative path. The map sorts its keys,
// so two snapshots of unchanged files are equal even if the directory iteration, whose order is
// unspecified, gives them differently.
Snapshot snapshotOf(const ScratchDirectory& scratch) {
  Snapshot snapshot;
  for (const auto& entry : fs::recursive_directory_iterator(scratch.path())) {
    // Looks at a link itself, where fs::status would follow it and the tests for a symlink below
    // would never be true.
    fs::file_status status = fs::symlink_status(entry.path());
    std::string relative = fs::relative(entry.path(), scratch.path()).string();
    // Only regular files have bytes to read; a directory is stored with empty content.
    std::string content = status.type() == fs::file_type::regular ? scratch.read(relative) : "";
    if (status.type() == fs::file_type::symlink) content = fs::read_symlink(entry.path()).string();
    // last_write_time follows links and throws if one leads nowhere, so a link gets a default time
    // instead.
    auto time = status.type() == fs::file_type::symlink ? fs::file_time_type{} : fs::last_write_time(entry.path());
    snapshot[relative] = {status.type(), content, time};
  }
  return snapshot;
}

class CheckConfiguration : public testing::ScratchFilesTest, public ::testing::WithParamInterface<CheckCase> {
 protected:
  // Leaves a setup that passes the check: two entries with both of their news files, and both
  // targets. There is no CURRENT.SCN, so the next run takes WEEKLY. Each case then breaks or
  // changes one thing, and a new case can rely on the rest being sound.
  void SetUp() override {
    scratch.write("NEWS.CFG", config("WEEKLY\r\nEVENTS\r\n"));
    for (const char* name : {"WEEKLY.ASC", "WEEKLY.ANS", "EVENTS.ASC", "EVENTS.ANS"}) scratch.write(name, "NEWS\r\n");
    scratch.write("BBSNEWS.ASC", "OLD MONO\r\n");
    scratch.write("BBSNEWS.ANS", "OLD ANSI\r\n");
  }
};

// The checker prints exactly the findings and the summary, changes nothing,
// and a whole run on the same files ends in the advice exactly when the
// checker found an error.
TEST_P(CheckConfiguration, ReportsTheFindingsAndAgreesWithARun) {
  const CheckCase& c = GetParam();
  c.arrange(scratch, host);
  // Taken after the arrangement, so that a difference later can only come from the check and not
  // from the case's own writes.
  Snapshot before = snapshotOf(scratch);

  EXPECT_EQ(checkConfiguration(host, "NEWS.CFG"), c.status);
  EXPECT_EQ(host.console(), c.output);
  EXPECT_EQ(snapshotOf(scratch), before) << "the check changed a file";
  // The snapshot sees only files. These two lines cover what a run may do beyond them, clearing
  // the screen and starting programs, which the check must leave alone.
  EXPECT_EQ(host.screenClears(), 0);
  EXPECT_TRUE(host.programRuns().empty());

  // A fresh host gives the run an empty console and no faults left over from the check. A fault
  // tied to the number of an open call would otherwise hit the wrong file, as the check has
  // already opened some.
  FaultInjectingHost run{real};
  run.setEnvironment({"COMSPEC=/opt/dos/COMMAND"});
  (c.arrangeRun ? c.arrangeRun : c.arrange)(scratch, run);
  // Its result is not used; the console text alone decides whether the run ended in the advice.
  runNewsJuggle(run, "NEWS.CFG");
  bool advised = run.console().find(" SORRY THERE SEEMS TO BE AN ERROR!\r\n") != std::string::npos;
  // Compares both ways: an error that a run would survive fails here, and so does a run that ends
  // in the advice after a check without errors. The run's console is printed to show which.
  EXPECT_EQ(advised, c.status == 1) << run.console();
}

// Exactly at the limit: the finding speaks of 32,767 bytes or more, so one byte less would be
// outside it.
const std::string kLongLine(32767, 'x');

// Each of these cases expects status 1. Tests are named by their index, so a case inserted in the
// middle renumbers those after it. Where a fault is tied to an open call, the number can differ
// between check and run: the mono news file is open 2 for the check and open 5 for the run, since
// the run opens more files before it.
INSTANTIATE_TEST_SUITE_P(
    Errors, CheckConfiguration,
    ::testing::Values(
        CheckCase{"a missing configuration", [](const auto& s, auto&) { fs::remove(s.path() / "NEWS.CFG"); },
                  "NEWS.CFG: error: the configuration does not exist\n" + kNoSelection, 1},
        CheckCase{"a configuration of two lines",
                  [](const auto& s, auto&) { s.write("NEWS.CFG", "BBSNEWS.ANS\r\nBBSNEWS.ASC\r\n"); },
                  "NEWS.CFG: error: has fewer than four lines (ANSI target, mono target, ANSI suffix, mono suffix)\n" +
                      kNoSelection,
                  1},
        CheckCase{"a configuration with line feeds only",
                  [](const auto& s, auto&) { s.write("NEWS.CFG", "BBSNEWS.ANS\nBBSNEWS.ASC\n.ANS\n.ASC\nWEEKLY\n"); },
                  "NEWS.CFG: error: has fewer than four lines (ANSI target, mono target, ANSI suffix, mono suffix) "
                  "(its lines end in a line feed alone; each needs a carriage return and a line feed)\n" +
                      kNoSelection,
                  1},
        CheckCase{"a 41st entry",
                  [](const auto& s, auto&) {
                    std::string entries;
                    for (int i = 0; i < 40; ++i) entries += "WEEKLY\r\n";
                    writeConfig(s, entries + "\r\n");
                  },
                  "NEWS.CFG:45: error: entry 41 is one too many; a run takes at most 40 entries\n" + kNoSelection, 1},
        CheckCase{"an entry with a refused character", [](const auto& s, auto&) { writeConfig(s, "WEEK+LY\r\n"); },
                  "NEWS.CFG:5: error: mono news file WEEK+LY.ASC of entry WEEK+LY is refused: holds a character no "
                  "name may hold (a control character, \" + , : ; < = > [ ] | * or ?)\n"
                  "NEWS.CFG:5: error: ANSI news file WEEK+LY.ANS of entry WEEK+LY is refused: holds a character no "
                  "name may hold (a control character, \" + , : ; < = > [ ] | * or ?)\n"
                  "NEWS.CFG: note: the next run selects WEEK+LY and copies WEEK+LY.ASC over BBSNEWS.ASC and "
                  "WEEK+LY.ANS over BBSNEWS.ANS\n",
                  1},
        CheckCase{"an entry of ten letters before a suffix with a dot",
                  [](const auto& s, auto&) { s.write("NEWS.CFG", kHeader.substr(0, 26) + "\r\n.ASC\r\nWEEKLYNEWS\r\n"); },
                  "NEWS.CFG:5: error: mono news file WEEKLYNEWS.ASC of entry WEEKLYNEWS is refused: has a second dot "
                  "in one part (WEEKLYNEWS is read as WEEKLYNE.WS)\n"
                  "NEWS.CFG:5: warning: WEEKLYNEWS is read as WEEKLYNE.WS\n"
                  "NEWS.CFG:5: error: ANSI news file WEEKLYNEWS of entry WEEKLYNEWS does not exist\n"
                  "NEWS.CFG: note: the next run selects WEEKLYNEWS and copies WEEKLYNEWS.ASC over BBSNEWS.ASC and "
                  "WEEKLYNEWS over BBSNEWS.ANS\n",
                  1},
        CheckCase{"an entry whose name grows too long",
                  [](const auto& s, auto&) {
                    // Sixty-four times two characters make 128; with WEEKLY and .ASC the name has
                    // 138, beyond the 129 allowed. The directories do not exist either, but the
                    // length is what gets reported.
                    std::string deep;
                    for (int i = 0; i < 64; ++i) deep += "D\\";
                    writeConfig(s, deep + "WEEKLY\r\n");
                  },
                  [] {
                    // Builds the same entry again, because the expected text must repeat it in
                    // full. The lambda is called on the spot, so the case stores a finished
                    // string.
                    std::string deep;
                    for (int i = 0; i < 64; ++i) deep += "D\\";
                    std::string entry = deep + "WEEKLY";
                    return "NEWS.CFG:5: error: mono news file " + entry + ".ASC of entry " + entry +
                           " is refused: is longer than 129 characters once resolved\n"
                           "NEWS.CFG:5: error: ANSI news file " + entry + ".ANS of entry " + entry +
                           " is refused: is longer than 129 characters once resolved\n"
                           "NEWS.CFG: note: the next run selects " + entry + " and copies " + entry +
                           ".ASC over BBSNEWS.ASC and " + entry + ".ANS over BBSNEWS.ANS\n";
                  }(),
                  1},
        CheckCase{"an entry on another drive", [](const auto& s, auto&) { writeConfig(s, "D:WEEKLY\r\n"); },
                  "NEWS.CFG:5: error: mono news file D:WEEKLY.ASC of entry D:WEEKLY is refused: names a drive this "
                  "system does not have\n"
                  "NEWS.CFG:5: error: ANSI news file D:WEEKLY.ANS of entry D:WEEKLY is refused: names a drive this "
                  "system does not have\n"
                  "NEWS.CFG: note: the next run selects D:WEEKLY and copies D:WEEKLY.ASC over BBSNEWS.ASC and "
                  "D:WEEKLY.ANS over BBSNEWS.ANS\n",
                  1},
        CheckCase{"an entry naming a reserved device", [](const auto& s, auto&) { writeConfig(s, "PRN\r\n"); },
                  "NEWS.CFG:5: error: mono news file PRN.ASC of entry PRN is refused: names a device the run cannot "
                  "open\n"
                  "NEWS.CFG:5: error: ANSI news file PRN.ANS of entry PRN is refused: names a device the run cannot "
                  "open\n"
                  "NEWS.CFG: note: the next run selects PRN and copies PRN.ASC over BBSNEWS.ASC and PRN.ANS over "
                  "BBSNEWS.ANS\n",
                  1},
        CheckCase{"a mono target with a refused character",
                  [](const auto& s, auto&) { s.write("NEWS.CFG", "BBSNEWS.ANS\r\nBBS|NEWS.ASC\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n"); },
                  "NEWS.CFG:2: error: mono target BBS|NEWS.ASC is refused: holds a character no name may hold (a "
                  "control character, \" + , : ; < = > [ ] | * or ?)\n"
                  "NEWS.CFG: note: the next run selects WEEKLY and copies WEEKLY.ASC over BBS|NEWS.ASC and "
                  "WEEKLY.ANS over BBSNEWS.ANS\n",
                  1},
        CheckCase{"a missing news file", [](const auto& s, auto&) { fs::remove(s.path() / "WEEKLY.ASC"); },
                  "NEWS.CFG:5: error: mono news file WEEKLY.ASC of entry WEEKLY does not exist\n" + kTonight, 1},
        CheckCase{"a news file of a later entry missing", [](const auto& s, auto&) { fs::remove(s.path() / "EVENTS.ANS"); },
                  "NEWS.CFG:6: error: ANSI news file EVENTS.ANS of entry EVENTS does not exist\n" + kTonight, 1,
                  [](const auto& s, auto& h) {
                    // Tonight's run works; the failing entry comes up in the second.
                    s.write("CURRENT.SCN", "WEEKLY\r\n");
                    // The check's arrangement has already removed this file. Removing it again
                    // does no harm, as fs::remove just returns false for a missing path.
                    fs::remove(s.path() / "EVENTS.ANS");
                    (void)h;
                  }},
        CheckCase{"a news file that is a directory",
                  [](const auto& s, auto&) {
                    // This arrangement runs twice. The first time it removes the file, the second
                    // time the empty directory it made itself; fs::remove handles both.
                    fs::remove(s.path() / "WEEKLY.ANS");
                    fs::create_directory(s.path() / "WEEKLY.ANS");
                  },
                  "NEWS.CFG:5: error: ANSI news file WEEKLY.ANS of entry WEEKLY is a directory\n" + kTonight, 1},
        CheckCase{"a news file the host refuses to read (no permission, or a FIFO)",
                  [](const auto&, auto& h) { h.failCall(HostCall::OpenFile, 2, host::Condition::AccessRefused); },
                  "NEWS.CFG:5: error: mono news file WEEKLY.ASC of entry WEEKLY cannot be read (no read permission, "
                  "or a FIFO)\n" + kTonight,
                  1, [](const auto&, auto& h) { h.failCall(HostCall::OpenFile, 5, host::Condition::AccessRefused); }},
        CheckCase{"a news file on a device the host does not have",
                  [](const auto&, auto& h) { h.failCall(HostCall::OpenFile, 2, host::Condition::UnknownUnit); },
                  "NEWS.CFG:5: error: mono news file WEEKLY.ASC of entry WEEKLY is a device, not a file\n" + kTonight,
                  1, [](const auto&, auto& h) { h.failCall(HostCall::OpenFile, 5, host::Condition::UnknownUnit); }},
        CheckCase{"a news file with a line of 32,767 bytes",
                  [](const auto& s, auto&) { s.write("WEEKLY.ASC", "SHORT\r\n" + kLongLine + "\r\n"); },
                  "NEWS.CFG:5: error: mono news file WEEKLY.ASC of entry WEEKLY has a line of 32,767 bytes or more\n" +
                      kTonight,
                  1},
        CheckCase{"a long news file with line feeds only",
                  [](const auto& s, auto&) {
                    // Each piece is 15 bytes, so the loop stops after 2,667 pieces with 40,005
                    // bytes. With no carriage return in them they count as a single line, well
                    // past the limit, although each piece is short.
                    std::string lines;
                    while (lines.size() < 40000) lines += "A LINE OF NEWS\n";
                    s.write("WEEKLY.ANS", lines);
                  },
                  "NEWS.CFG:5: error: ANSI news file WEEKLY.ANS of entry WEEKLY has a line of 32,767 bytes or more "
                  "(its lines end in a line feed alone; each needs a carriage return and a line feed)\n" + kTonight,
                  1},
        CheckCase{"a mono target that links to the entry's mono news file",
                  [](const auto& s, auto&) {
                    // create_symlink fails if the name is taken, so the target goes first, and on
                    // the second call the link from the first. Removing a link leaves WEEKLY.ASC
                    // in place. The link text is relative and is resolved from the directory that
                    // holds the link.
                    fs::remove(s.path() / "BBSNEWS.ASC");
                    fs::create_symlink("WEEKLY.ASC", s.path() / "BBSNEWS.ASC");
                  },
                  "NEWS.CFG:2: error: mono target BBSNEWS.ASC is mono news file WEEKLY.ASC of entry WEEKLY under "
                  "another name or a link; the copy refuses to overwrite its source\n" + kTonight,
                  1},
        CheckCase{"an ANSI target that spells a later entry's ANSI news file otherwise",
                  [](const auto& s, auto&) { s.write("NEWS.CFG", ".\\events.ans\r\nBBSNEWS.ASC\r\n.ANS\r\n.ASC\r\nWEEKLY\r\nEVENTS\r\n"); },
                  "NEWS.CFG:1: error: ANSI target .\\events.ans is ANSI news file EVENTS.ANS of entry EVENTS under "
                  "another name or a link; the copy refuses to overwrite its source\n"
                  "NEWS.CFG: note: the next run selects WEEKLY and copies WEEKLY.ASC over BBSNEWS.ASC and WEEKLY.ANS "
                  "over .\\events.ans\n",
                  1,
                  [](const auto& s, auto&) {
                    s.write("NEWS.CFG", ".\\events.ans\r\nBBSNEWS.ASC\r\n.ANS\r\n.ASC\r\nWEEKLY\r\nEVENTS\r\n");
                    // Puts the rotation on WEEKLY, so that this run takes EVENTS, the entry with
                    // the clash. Without it the run would select WEEKLY and not meet the fault.
                    s.write("CURRENT.SCN", "WEEKLY\r\n");
                  }},
        CheckCase{"a mono target in a missing directory",
                  [](const auto& s, auto&) { s.write("NEWS.CFG", "BBSNEWS.ANS\r\nNOSUCH\\BBSNEWS.ASC\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n"); },
                  "NEWS.CFG:2: error: mono target NOSUCH\\BBSNEWS.ASC its directory does not exist\n"
                  "NEWS.CFG: note: the next run selects WEEKLY and copies WEEKLY.ASC over NOSUCH\\BBSNEWS.ASC and "
                  "WEEKLY.ANS over BBSNEWS.ANS\n",
                  1},
        CheckCase{"a mono target that cannot be written",
                  [](const auto& s, auto& h) { h.refuseWriting((s.path() / "BBSNEWS.ASC").string(), host::Condition::AccessRefused); },
                  "NEWS.CFG:2: error: mono target BBSNEWS.ASC cannot be written\n" + kTonight, 1,
                  [](const auto&, auto& h) { h.failCall(HostCall::OpenFile, 6, host::Condition::AccessRefused); }},
        CheckCase{"a missing ANSI target in a directory that cannot be written",
                  [](const auto& s, auto& h) {
                    // With the target gone, the question is whether it can be created, so the
                    // finding is about the directory rather than the file.
                    fs::remove(s.path() / "BBSNEWS.ANS");
                    // The file has to exist. In a directory that refuses writing, a missing
                    // CURRENT.SCN is an error of its own, as the last case of this list shows, and
                    // the output would then end without a selection.
                    s.write("CURRENT.SCN", "");
                    h.refuseWriting(s.path().string(), host::Condition::AccessRefused);
                  },
                  "NEWS.CFG:1: error: ANSI target BBSNEWS.ANS its directory is not writable\n" + kTonight, 1,
                  [](const auto& s, auto& h) {
                    // For the run the fault is given by the number of the open call instead of the
                    // path: 8 for the ANSI target here, 6 for the mono target in the case before.
                    // A change in the order in which a run opens its files means new numbers here.
                    fs::remove(s.path() / "BBSNEWS.ANS");
                    h.failCall(HostCall::OpenFile, 8, host::Condition::AccessRefused);
                  }},
        CheckCase{"a mono target whose TYPE command passes 124 characters",
                  [](const auto& s, auto&) {
                    std::string here;
                    for (int i = 0; i < 55; ++i) here += ".\\";
                    s.write("NEWS.CFG", "BBSNEWS.ANS\r\n" + here + "BBSNEWS.ASC\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n");
                  },
                  [] {
                    std::string target;
                    for (int i = 0; i < 55; ++i) target += ".\\";
                    target += "BBSNEWS.ASC";
                    return "NEWS.CFG:2: error: mono target " + target +
                           ": its TYPE command would pass 124 characters\n"
                           "NEWS.CFG: note: the next run selects WEEKLY and copies WEEKLY.ASC over " + target +
                           " and WEEKLY.ANS over BBSNEWS.ANS\n";
                  }(),
                  1},
        CheckCase{"CURRENT.SCN that is a directory",
                  [](const auto& s, auto&) { fs::create_directory(s.path() / "CURRENT.SCN"); },
                  "CURRENT.SCN: error: cannot be read: is a directory\n" + kNoSelection, 1},
        CheckCase{"CURRENT.SCN that cannot be read",
                  [](const auto& s, auto& h) {
                    // The file must exist for the fault to reach it: open 2 of the check is then
                    // CURRENT.SCN. Without the file the same number falls on WEEKLY.ASC, as in the
                    // case of the news file the host refuses to read.
                    s.write("CURRENT.SCN", "EVENTS\r\n");
                    h.failCall(HostCall::OpenFile, 2, host::Condition::AccessRefused);
                  },
                  "CURRENT.SCN: error: cannot be read: cannot be read (no read permission, or a FIFO)\n" + kNoSelection,
                  1,
                  [](const auto&, auto& h) { h.failCall(HostCall::OpenFile, 2, host::Condition::AccessRefused); }},
        CheckCase{"CURRENT.SCN that cannot be rewritten",
                  [](const auto& s, auto& h) {
                    // An existing file makes this a matter of rewriting; were it missing, the
                    // finding would say that it cannot be created.
                    s.write("CURRENT.SCN", "EVENTS\r\n");
                    h.refuseWriting((s.path() / "CURRENT.SCN").string(), host::Condition::ReadOnly);
                  },
                  "CURRENT.SCN: error: cannot be rewritten: Permission denied\n" + kNoSelection, 1,
                  [](const auto& s, auto& h) {
                    s.write("CURRENT.SCN", "EVENTS\r\n");
                    // Open 2 of the run reads CURRENT.SCN and must succeed here. Open 4 is the one
                    // that writes it back, so the fault goes there.
                    h.failCall(HostCall::OpenFile, 4, host::Condition::ReadOnly);
                  }},
        CheckCase{"a missing CURRENT.SCN in a directory that cannot be written",
                  [](const auto& s, auto& h) { h.refuseWriting(s.path().string(), host::Condition::AccessRefused); },
                  "CURRENT.SCN: error: cannot be created: its directory is not writable\n" + kNoSelection, 1,
                  [](const auto&, auto& h) { h.failCall(HostCall::OpenFile, 2, host::Condition::AccessRefused); }}),
    [](const auto& info) { return std::to_string(info.index); });

INSTANTIATE_TEST_SUITE_P(
    Warnings, CheckConfiguration,
    ::testing::Values(
        CheckCase{"a sound configuration", [](const auto&, auto&) {}, kTonight, 0},
        CheckCase{"a blank entry line ends the rotation, after the empty state selected the entry below it",
                  [](const auto& s, auto&) { writeConfig(s, "WEEKLY\r\n\r\nEVENTS\r\n"); },
                  "NEWS.CFG:6: warning: blank entry line: the entry before it wraps to the first entry; left out of "
                  "the rotation: EVENTS\n"
                  "NEWS.CFG: note: the next run selects EVENTS and copies EVENTS.ASC over BBSNEWS.ASC and EVENTS.ANS "
                  "over BBSNEWS.ANS\n",
                  0},
        CheckCase{"an entry listed twice hides the entries after its second copy",
                  [](const auto& s, auto&) {
                    writeConfig(s, "WEEKLY\r\nEVENTS\r\nWEEKLY\r\nHIDDEN\r\n");
                    s.write("CURRENT.SCN", "EVENTS\r\n");
                  },
                  "NEWS.CFG:7: warning: entry WEEKLY repeats line 5, which alone is matched; left out of the rotation: HIDDEN\n" +
                      kTonight,
                  0},
        CheckCase{"CURRENT.SCN naming no entry",
                  [](const auto& s, auto&) {
                    // A name that is no entry stays selected, so the run copies the files of
                    // OLDNEWS. Both must exist, or the run would end in the advice while the case
                    // expects 0.
                    s.write("CURRENT.SCN", "OLDNEWS\r\n");
                    s.write("OLDNEWS.ASC", "OLD\r\n");
                    s.write("OLDNEWS.ANS", "OLD\r\n");
                  },
                  "CURRENT.SCN: warning: names OLDNEWS, which is no entry; the rotation stays on it\n"
                  "NEWS.CFG: note: the next run selects OLDNEWS and copies OLDNEWS.ASC over BBSNEWS.ASC and "
                  "OLDNEWS.ANS over BBSNEWS.ANS\n",
                  0},
        CheckCase{"CURRENT.SCN naming an entry in other letter case",
                  [](const auto& s, auto&) { s.write("CURRENT.SCN", "Weekly\r\n"); },
                  "CURRENT.SCN: warning: names Weekly, which line 5 spells WEEKLY; letter case counts, so the "
                  "rotation stays on it\n"
                  "NEWS.CFG: note: the next run selects Weekly and copies Weekly.ASC over BBSNEWS.ASC and Weekly.ANS "
                  "over BBSNEWS.ANS\n",
                  0},
        CheckCase{"suffixes that the shaping cuts",
                  [](const auto& s, auto&) { s.write("NEWS.CFG", "BBSNEWS.ANS\r\nBBSNEWS.ASC\r\n.ANSI\r\n.ASCII\r\nWEEKLY\r\n"); },
                  "NEWS.CFG:5: warning: WEEKLY.ASCII is read as WEEKLY.ASC\n"
                  "NEWS.CFG:5: warning: WEEKLY.ANSI is read as WEEKLY.ANS\n"
                  "NEWS.CFG: note: the next run selects WEEKLY and copies WEEKLY.ASCII over BBSNEWS.ASC and "
                  "WEEKLY.ANSI over BBSNEWS.ANS\n",
                  0},
        CheckCase{"blanks at the ends of a line",
                  [](const auto& s, auto&) { s.write("NEWS.CFG", "BBSNEWS.ANS\r\n BBSNEWS.ASC\r\n.ANS\r\n.ASC\r\nWEEKLY\r\n"); },
                  "NEWS.CFG:2: warning: blanks at the start or end of the line are part of the name\n"
                  "NEWS.CFG: note: the next run selects WEEKLY and copies WEEKLY.ASC over  BBSNEWS.ASC and "
                  "WEEKLY.ANS over BBSNEWS.ANS\n",
                  0},
        CheckCase{"an entry naming the null device is not read",
                  [](const auto& s, auto&) { writeConfig(s, "NUL\r\n"); },
                  "NEWS.CFG:5: warning: mono news file NUL.ASC of entry NUL names the device CON or NUL, not a file\n"
                  "NEWS.CFG:5: warning: ANSI news file NUL.ANS of entry NUL names the device CON or NUL, not a file\n"
                  "NEWS.CFG: note: the next run selects NUL and copies NUL.ASC over BBSNEWS.ASC and NUL.ANS over "
                  "BBSNEWS.ANS\n",
                  0}),
    [](const auto& info) { return std::to_string(info.index); });

// Starts the real program, since the arguments are handled before checkConfiguration is reached.
TEST(CheckConfigurationUsage, TheOptionTakesExactlyOneConfigurationName) {
  testing::ScratchDirectory scratch;
  // Covers too few names, too many, and a name of blanks only. The first list spells out its type
  // so that the compiler can deduce the element type; the other two may then be bare braces.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--check"}, {"--check", "NEWS.CFG", "MORE.CFG"}, {"--check", "  "}}) {
    testing::BinaryRun run = testing::runBinary(testing::newsjuggleBinary(),
                                                {arguments, {}, scratch.path(), std::chrono::milliseconds(10000)});
    // Wrong usage has its own status, apart from the 0 and 1 that report the result of a check.
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.output, "usage: newsjuggle --check CONFIG-FILE\n");
  }
  // Nothing was written to the directory beforehand, so a file found here would come from the
  // program.
  EXPECT_TRUE(fs::is_empty(scratch.path()));
}

}  // namespace
}  // namespace newsjuggle

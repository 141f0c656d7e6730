#include "check_reasons.h"

#include "check_cures.h"
#include "host_errors.h"
#include "name_findings.h"

namespace newsjuggle {
namespace {

constexpr std::size_t kLeadingBytesLookedAt = 512;
constexpr std::string_view kConvertedTwiceEnd = "\r\r\n";

// A file marked read-only: only Windows keeps the mark, and its attrib
// clears it.
constexpr MessageText<1> kMarkedReadOnly = "is marked read-only; `attrib -r {}` clears the mark";
// What to do where no command of the shell takes a name as written (a % in
// it, which cmd.exe reads even within double quotes).
constexpr MessageText<1> kMarkedReadOnlyInWords =
    "is marked read-only; cmd.exe reads the % in {} even within quotes, so no command names it as it stands: clear "
    "Read-only in its Properties in Explorer";

// The system's cause, where an open that fails as a missing file would
// fail for another; none for a file that is not there.
std::optional<std::string> openRefusalText(const FailureCause& cause) {
  if (!cause.condition) return std::nullopt;
  switch (*cause.condition) {
    case host::Condition::NoSpace:
      return "cannot be opened: the disk or the quota is full; free room on it (no command is given, as what may "
             "go is the operator's to choose)";
    case host::Condition::NoFreeHandle:
      return "cannot be opened: the system has no file handle free; check again once fewer files are open (no "
             "command is given, as the system does not name what holds them)";
    case host::Condition::OutOfMemory:
      return "cannot be opened: the system is out of memory; check again once memory is free (no command is "
             "given, as what may end is the operator's to choose)";
    case host::Condition::Other:
      return "cannot be opened: the system refused the open (no command is given, as the system tells no more of "
             "the cause)";
    default: return std::nullopt;
  }
}

Reason pathTooLongText() {
  return clause("its path is longer than the system takes; give it a shorter path (no command is given, as the new "
                "path is the operator's to choose)");
}

Reason directoryNotSearchableText() {
  return clause("its directory cannot be searched by the user this check runs as; let that user search each "
                "directory on its path (no command is given, as the system does not tell which one refuses)");
}

std::string linkLeadsNowhereText() {
  return "is a link that leads to no place a file can be (a loop, or a directory that does not exist); mend the "
         "link or name another file (no command is given, as where it should lead is the operator's to know)";
}

Reason directoryMissingText(std::string_view written) {
  return clause(withValues("its directory does not exist{}; make it, or name the directory meant (no command is "
                           "given, as which is meant is the operator's to know)",
                           directoryShapingHint(written)));
}

// A directory a missing file cannot be created in, with who owns it, as
// whom the check asks and what gives the user the right to write it, where
// the host tells owners.
Reason directoryNotWritableText(const CheckedNight& night, const std::string& directory) {
  std::optional<host::Ownership> ownership = night.host.checkerQuestions().ownershipOf(directory);
  if (!ownership) {
    return clause("its directory is not writable; let the user the run starts as write it (no command is given, as "
                  "this system names no owner)");
  }
  const std::string& user = ownership->asker;
  if (ownership->owner != user) {
    return clause(withValues("its directory {} is not writable by {}, the user this check runs as: it belongs to "
                             "{}; as root, `chown {}: {}` gives it to {}",
                             directory, user, ownership->owner, shellWord(user), shellWord(directory), user));
  }
  return clause(withValues("its directory {} is not writable by its owner {}, the user this check runs as; `{}` "
                           "lets {} write it",
                           directory, user, asNightUser(night, "chmod u+w " + shellWord(directory)), user));
}

bool parentIsDirectory(host::Host& host, const ResolvedName& name) {
  host::HostResult<host::FileIdentity> parent = host.identifyPath(hostParentOf(host, name));
  return parent.ok() && parent.value.kind == host::FileKind::Directory;
}

}  // namespace

std::string withReason(std::string_view subject, const Reason& reason) {
  if (reason.form == Reason::Form::Clause) return withValues("{}: {}", subject, reason.text);
  return withValues("{} {}", subject, reason.text);
}

std::string kindText(host::FileKind kind) {
  switch (kind) {
    case host::FileKind::Directory:
      return "is a directory; name a file (no command is given, as removing the directory could lose what it "
             "holds)";
    case host::FileKind::NotAFile:
      return "is a FIFO or a socket, not a file; name a file (no command is given, as what uses it is the "
             "operator's to know)";
    case host::FileKind::Terminal:
      return "reaches the terminal through a link: a run there waits for the keyboard, and a run without one "
             "(cron, a service) ends in the advice; name a file (no command is given, as what the link serves is "
             "the operator's to know)";
    case host::FileKind::OtherDevice:
    case host::FileKind::NullDevice:
    case host::FileKind::RegularFile: break;
  }
  return "is a device, not a file; name a file (no command is given, as what uses the device is the operator's "
         "to know)";
}

Reason reasonFor(const RunError& failure, std::string_view written) {
  const FailureCause& cause = failure.cause();
  switch (failure.number()) {
    case ErrorNumber::FileNotFound:
      if (cause.kind == host::FileKind::Directory || cause.condition == host::Condition::IsDirectory) {
        return predicate(kindText(host::FileKind::Directory));
      }
      if (std::optional<std::string> refused = openRefusalText(cause)) return predicate(*refused);
      return predicate("does not exist; make it, or name the file meant (no command is given, as which is meant is "
                       "the operator's to know)");
    case ErrorNumber::PathNotFound:
      // The host takes no path this long: the run reads that as a path not found.
      if (cause.condition == host::Condition::NameTooLong) return pathTooLongText();
      return directoryMissingText(written);
    case ErrorNumber::PathFileAccessError:
      return cause.lookupRefused ? directoryNotSearchableText() : predicate(unreadableText());
    case ErrorNumber::BadFileNameOrNumber: return predicate(emptyNameText());
    case ErrorNumber::IllegalFunctionCall: return predicate(longLineText());
    case ErrorNumber::BadFileName:
    case ErrorNumber::DeviceUnavailable:
      return predicate(cause.rule ? ruleText(*cause.rule) : kindText(host::FileKind::OtherDevice));
    default:
      return predicate(withValues("cannot be read: {} (no command is given, as the system tells no more of the "
                                  "cause)",
                                  messageFor(failure.number())));
  }
}

std::string unreadableText() {
  return "cannot be read (no read permission, or a FIFO); let the user this check runs as read it, or name a "
         "file (no command is given, as the system does not tell which of the two it is)";
}

std::string emptyNameText() {
  return "the name is empty; write the name on its line (no command is given, as the name is the operator's to "
         "choose)";
}

Reason readOnlyText() {
  return clause("its file system is mounted read-only; mount it for writing, or name a file on another one (no "
                "command is given, as whether it may be written is the operator's to know)");
}

std::string deviceBehind(const Sighting& file) {
  if (!file.exists()) return {};
  host::FileKind kind = file.found.value.kind;
  return kind == host::FileKind::Terminal || kind == host::FileKind::OtherDevice ? kindText(kind) : "";
}

std::optional<Reason> creationProblem(const CheckedNight& night, const std::string& path, const ResolvedName& name,
                                      std::string_view written) {
  host::Condition refusal = night.host.checkerQuestions().creationRefusal(path);
  if (refusal == host::Condition::None) return std::nullopt;
  if (refusal == host::Condition::NoSuchDirectory || refusal == host::Condition::NoSuchFile) {
    return parentIsDirectory(night.host, name) ? predicate(linkLeadsNowhereText()) : directoryMissingText(written);
  }
  if (refusal == host::Condition::NameTooLong) return pathTooLongText();
  if (refusal == host::Condition::ReadOnly) return readOnlyText();
  return directoryNotWritableText(night, hostParentOf(night.host, name));
}

Reason lookupProblem(const CheckedNight& night, host::Condition condition, const ResolvedName& name,
                     std::string_view written) {
  if (condition == host::Condition::NameTooLong) return pathTooLongText();
  if (condition == host::Condition::AccessRefused) return directoryNotSearchableText();
  if (condition == host::Condition::NoSuchDirectory) {
    return parentIsDirectory(night.host, name) ? predicate(linkLeadsNowhereText()) : directoryMissingText(written);
  }
  return predicate(withValues("{} (no command is given, as the system tells no more of the cause)",
                              messageFor(errorNumberFor(condition, FileOperation::OpenOutput))));
}

std::string withOwner(const CheckedNight& night, const std::string& reason, const std::string& path) {
  std::optional<host::Ownership> ownership = night.host.checkerQuestions().ownershipOf(path);
  std::optional<std::string> start = startDirectory(night.host);
  if (!ownership || !start) {
    return withValues("{}; let the user the run starts as write it (no command is given, as this system names no "
                      "owner)",
                      reason);
  }
  std::string cure = asNightUser(night, "chmod u+w " + shellWord(pastedPath(path, *start)));
  return withValues("{} (owned by {}; this check runs as {}); `{}` lets its owner write it",
                    reason, ownership->owner, ownership->asker, cure);
}

std::string markedReadOnlyText(const CheckedNight& night, std::string_view written) {
  std::string name = pastedName(night, written);
  if (!shellTakesName(name)) return withValues(kMarkedReadOnlyInWords, name);
  return withValues(kMarkedReadOnly, shellWord(name));
}

std::string leadingBytesOf(FileTable& files, int fileNumber) {
  if (files.atEnd(fileNumber)) return "";
  return std::string(files.unreadBytes(fileNumber).substr(0, kLeadingBytesLookedAt));
}

bool endsItsFirstLineTwice(std::string_view start) {
  std::size_t end = start.find_first_of("\r\n");
  return end != std::string_view::npos && start.substr(end).starts_with(kConvertedTwiceEnd);
}

std::optional<Finding> shapingFinding(host::Host& host, const Place& place, std::string_view name) {
  std::optional<ResolvedName> resolvedName = resolutionOf(name, host).name;
  if (!resolvedName) return std::nullopt;
  std::optional<std::string> shaped = reshapedLastPart(name, *resolvedName);
  if (!shaped) return std::nullopt;
  return Finding{Severity::Warning, place,
                 withValues("{} is read as {}; write {} to name the file the run reads, or rename the file (no "
                            "command is given, as which of the two names is meant is the operator's to know)",
                            lastPartAsWritten(name), *shaped, *shaped)};
}

std::string shapingHint(host::Host& host, std::string_view entry) {
  std::optional<ResolvedName> resolvedEntry = resolutionOf(entry, host).name;
  if (!resolvedEntry) return "";
  std::optional<std::string> shaped = reshapedLastPart(entry, *resolvedEntry);
  if (!shaped) return "";
  return withValues(" ({} is read as {})", lastPartAsWritten(entry), *shaped);
}

}  // namespace newsjuggle

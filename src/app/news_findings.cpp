#include "news_findings.h"

#include "check_cures.h"
#include "check_reasons.h"
#include "dos_string.h"
#include "name_findings.h"
#include "news_copy.h"
#include "news_look.h"
#include "rotation_findings.h"
#include "run_error.h"
#include "text_line_file.h"

namespace newsjuggle {
namespace {

// The news files' findings that end in a cure.
#if defined(_WIN32)
constexpr CuredText<1> kNewsLineFeedsAlone =
    "{}: its lines end in a line feed alone, so it is copied as one line; save it once with CR LF line ends (cmd.exe "
    "has no command that converts them)";
constexpr CuredText<2> kNewsLongLineOfLineFeeds =
    "{} has a line of {} bytes or more, as its lines end in a line feed alone; save it once with CR LF line ends "
    "(cmd.exe has no command that converts them)";
constexpr CuredText<1> kNewsConvertedTwice =
    "{}: its lines end in CR CR LF, as after converting it twice, so the copy puts an empty line after each; save "
    "it once with CR LF line ends (cmd.exe has no command that converts them)";
constexpr CuredText<1> kNewsByteOrderMark =
    "{}: it begins with a UTF-8 byte-order mark, \xEF\xBB\xBF, which the board shows as three characters before "
    "the art; save it again without the mark, in code page 437, as cmd.exe has no command that removes it";
constexpr CuredText<1> kNewsUtf8 =
    "{}: it is saved as UTF-8, where the board shows code page 437, so each character beyond ASCII shows as two or "
    "three others; save it again in code page 437 (OEM United States), as cmd.exe has no command that converts it";
constexpr CuredText<1> kNewsUtf8WithByteOrderMark =
    "{}: it is saved as UTF-8 with a byte-order mark, \xEF\xBB\xBF, where the board shows code page 437, so the "
    "mark and each character beyond ASCII show as two or three others; save it again in code page 437 (OEM United "
    "States), as cmd.exe has no command that converts it";
#else
constexpr CuredText<1> kNewsLineFeedsAlone =
    "{}: its lines end in a line feed alone, so it is copied as one line; convert it once with `{}` (from the "
    "dos2unix package; without -f it skips a file with escape codes)";
constexpr CuredText<2> kNewsLongLineOfLineFeeds =
    "{} has a line of {} bytes or more, as its lines end in a line feed alone; convert it once with `{}` (from the "
    "dos2unix package; without -f it skips a file with escape codes)";
constexpr CuredText<1> kNewsConvertedTwice =
    "{}: its lines end in CR CR LF, as after converting it twice, so the copy puts an empty line after each; end "
    "each line in one CR LF with `{}`";
constexpr CuredText<1> kNewsByteOrderMark =
    "{}: it begins with a UTF-8 byte-order mark, \xEF\xBB\xBF, which the board shows as three characters before "
    "the art; remove it with `{}`";
constexpr CuredText<1> kNewsUtf8 =
    "{}: it is saved as UTF-8, where the board shows code page 437, so each character beyond ASCII shows as two or "
    "three others; give back its code page 437 bytes with `{}`";
constexpr CuredText<1> kNewsUtf8WithByteOrderMark =
    "{}: it is saved as UTF-8 with a byte-order mark, \xEF\xBB\xBF, where the board shows code page 437, so the "
    "mark and each character beyond ASCII show as two or three others; give back its code page 437 bytes with `{}`";
#endif

constexpr int kNewsFile = 1;

// Lines a copy reads wrongly, as their ends tell.
std::optional<Finding> lineEndFinding(const CheckedNight& night, const Place& place, const std::string& label,
                                      const std::string& name, const NewsLook& look, std::string_view start) {
  if (look.lineFeedsAlone()) {
    return Finding{Severity::Warning, place, withCure(kNewsLineFeedsAlone, crLfCure(night, name), label)};
  }
  if (endsItsFirstLineTwice(start)) {
    return Finding{Severity::Warning, place, withCure(kNewsConvertedTwice, lineEndsCure(night, name), label)};
  }
  return std::nullopt;
}

// News saved by an editor that writes UTF-8, which the board shows as
// code page 437 bytes: its byte-order mark, its characters, or both.
std::optional<Finding> encodingFinding(const CheckedNight& night, const Place& place, const std::string& label,
                                       const std::string& name, const NewsLook& look) {
  bool byteOrderMark = look.byteOrderMark();
  if (look.savedAsUtf8()) {
    return Finding{Severity::Warning, place,
                   withCure(byteOrderMark ? kNewsUtf8WithByteOrderMark : kNewsUtf8,
                            cp437Cure(night, name, byteOrderMark), label)};
  }
  if (!byteOrderMark) return std::nullopt;
  return Finding{Severity::Warning, place, withCure(kNewsByteOrderMark, byteOrderMarkCure(night, name), label)};
}

// Why the copy's open or read of the news file failed. A line that fails as
// too long keeps what was read of it.
Finding failureFinding(const CheckedNight& night, const Place& place, const std::string& label,
                       const RunError& failure, const std::string& name, std::string_view entry,
                       bool lineFeedInLineStopped) {
  ErrorNumber number = failure.number();
  if (number == ErrorNumber::BadFileName || number == ErrorNumber::DeviceUnavailable) {
    if (std::optional<NameRule> rule = failure.cause().rule) {
      return {Severity::Error, place,
              withValues("{} is refused{}: {}", label, shapingHint(night.host, entry), ruleText(*rule))};
    }
  }
  if (number == ErrorNumber::IllegalFunctionCall && lineFeedInLineStopped) {
    return {Severity::Error, place,
            withCure(kNewsLongLineOfLineFeeds, crLfCure(night, name), label, withThousands(kMaxStringLength))};
  }
  return {Severity::Error, place, withReason(label, reasonFor(failure, name))};
}

// Every line of the news file, read by the copy's own code.
NewsRead readNewsFile(const CheckedNight& night, std::string_view entry, const Place& place,
                      const std::string& label, const std::string& name) {
  std::string start;
  NewsLook look;
  FileTable files{night.host};
  try {
    files.open(name, kNewsFile, OpenMode::Input, kNewsBufferSize);
    start = leadingBytesOf(files, kNewsFile);
    files.copyLines(kNewsFile, look);
    files.closeAll();
  } catch (const RunError& failure) {
    files.closeAll();
    return {{failureFinding(night, place, label, failure, name, entry, look.lineFeedInLineStopped())}, std::nullopt};
  }
  Findings findings;
  append(findings, lineEndFinding(night, place, label, name, look, start));
  append(findings, encodingFinding(night, place, label, name, look));
  return {findings, look.copiedBytes()};
}

}  // namespace

std::string newsFileLabel(const Variant& variant, std::string_view entry, std::string_view name) {
  return withValues(variant.newsFileLabel, name, entry);
}

NewsRead newsFileFindings(const CheckedNight& night, const std::string& entry, const Variant& variant) {
  Place place = entryPlace(night.config, night.configName, entry);
  std::string name = newsFileName(entry, night.config.*variant.suffix);
  // A line feed in a line of the configuration has been told of.
  if (name.find('\n') != std::string::npos) return {};
  if (!fitsString(name.size())) {
    return {{{Severity::Error, place,
              withValues("{} is refused: the name is longer than {} bytes; give the entry a shorter name (no "
                         "command is given, as the new name is the operator's to choose)",
                         newsFileLabel(variant, entry, entry), withThousands(kMaxStringLength))}},
            std::nullopt};
  }
  std::string label = newsFileLabel(variant, entry, name);
  const Sighting& newsFile = night.plan.newsOf(entry)->*variant.news;
  if (!newsFile.name) return readNewsFile(night, entry, place, label, name);
  if (newsFile.name->device == DeviceName::Console || newsFile.name->device == DeviceName::Null) {
    // Reading the console would wait for the operator; the run copies
    // whatever these devices give.
    return {{{Severity::Warning, place,
              withValues("{} names the device CON or NUL, not a file; give the entry another name (no command is "
                         "given, as the new name is the operator's to choose)",
                         label)}},
            std::nullopt};
  }
  Findings findings;
  append(findings, shapingFinding(night.host, place, name));
  // A device reached through a path is never read: the terminal would wait
  // for the keyboard.
  if (std::string device = deviceBehind(newsFile); !device.empty()) {
    findings.push_back({Severity::Error, place, withReason(label, predicate(device))});
    return {findings, std::nullopt};
  }
  NewsRead read = readNewsFile(night, entry, place, label, name);
  read.findings.insert(read.findings.begin(), findings.begin(), findings.end());
  return read;
}

}  // namespace newsjuggle

#include "check_cures.h"

#include "check_findings.h"
#include "rotation_state.h"

namespace newsjuggle {
namespace {

#if !defined(_WIN32)
constexpr MessageText<1> kLineEndsCommand = "LC_ALL=C sed -i --follow-symlinks 's/\\r*$/\\r/' {}";
constexpr MessageText<1> kByteOrderMarkCommand = "LC_ALL=C sed -i --follow-symlinks '1s/^\\xEF\\xBB\\xBF//' {}";
constexpr MessageText<1> kCrLfCommand = "unix2dos -f --follow-symlink {}";
// Through a file beside it, written back over it.
constexpr MessageText<5> kCp437Command = "iconv -f UTF-8 -t CP437 {} > {} && cat {} > {} && rm {}";
#endif

}  // namespace

std::string asNightUser(const CheckedNight& night, std::string_view command) {
  return asUser(command, night.nightUser);
}

std::optional<std::string> startDirectory(host::Host& host) {
  std::optional<ResolvedName> stateName = resolutionOf(kStateFileName, host).name;
  if (!stateName) return std::nullopt;
  return hostParentOf(host, *stateName);
}

std::string pastedName(const CheckedNight& night, std::string_view name) {
  std::optional<ResolvedName> resolvedName = resolutionOf(name, night.host).name;
  std::optional<std::string> start = startDirectory(night.host);
  if (!resolvedName || !start) return std::string(name);
  const Sighting* planned = night.plan.sightingOf(*resolvedName);
  return pastedPath(planned ? planned->hostPath : hostPathOf(night.host, *resolvedName), *start);
}

std::string pastedWord(const CheckedNight& night, std::string_view name) {
  return shellWord(pastedName(night, name));
}

#if defined(_WIN32)
// cmd.exe has no command that mends these: the finding says what to do.
std::string lineEndsCure(const CheckedNight&, std::string_view) { return {}; }
std::string byteOrderMarkCure(const CheckedNight&, std::string_view) { return {}; }
std::string crLfCure(const CheckedNight&, std::string_view) { return {}; }
std::string cp437Cure(const CheckedNight&, std::string_view, bool) { return {}; }
#else
std::string lineEndsCure(const CheckedNight& night, std::string_view name) {
  return asNightUser(night, withValues(kLineEndsCommand, pastedWord(night, name)));
}

std::string byteOrderMarkCure(const CheckedNight& night, std::string_view name) {
  return asNightUser(night, withValues(kByteOrderMarkCommand, pastedWord(night, name)));
}

std::string crLfCure(const CheckedNight& night, std::string_view name) {
  return asNightUser(night, withValues(kCrLfCommand, pastedWord(night, name)));
}

std::string cp437Cure(const CheckedNight& night, std::string_view name, bool byteOrderMark) {
  std::string file = pastedName(night, name);
  std::string word = shellWord(file);
  std::string beside = shellWord(file + ".437");
  std::string converted = withValues(kCp437Command, word, beside, beside, word, beside);
  if (byteOrderMark) converted = withValues("{} && {}", withValues(kByteOrderMarkCommand, word), converted);
  return asNightUser(night, converted);
}
#endif

std::optional<TakenFile> takenFromChecker(const CheckedNight& night, const std::string& path, std::string_view written,
                                          const Place& place) {
  std::optional<host::Ownership> ownership = night.host.checkerQuestions().ownershipOf(path);
  if (!ownership || ownership->owner == ownership->asker) return std::nullopt;
  return TakenFile{std::string(written), pastedWord(night, written), ownership->owner, ownership->asker, place};
}

}  // namespace newsjuggle

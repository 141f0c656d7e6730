#include "room_findings.h"

#include <algorithm>
#include <optional>

namespace newsjuggle {
namespace {

std::optional<Finding> fileSizeLimitFinding(const CheckedNight& night, const Variant& variant, std::int64_t size,
                                            const host::Room& room) {
  if (!room.fileSizeLimit || size <= *room.fileSizeLimit) return std::nullopt;
  return Finding{Severity::Error, night.configPlace(variant.targetLine),
                 withValues("{} would grow to {} bytes, past the file size limit of {} bytes this check runs under, "
                            "so a run under it stops the copy there and ends in the advice; start the run where no "
                            "such limit holds (`ulimit -f unlimited` lifts it, where the hard limit allows)",
                            targetLabel(night, variant), withThousands(size),
                            withThousands(*room.fileSizeLimit))};
}

// The room the copy takes on its file system, from what the copies before it
// there took (taken).
std::optional<Finding> roomOnDiskFinding(const CheckedNight& night, const Variant& variant, const std::string& entry,
                                         std::int64_t size, const host::Room& room, std::int64_t& taken) {
  std::int64_t blocks = (size + room.blockSize - 1) / room.blockSize * room.blockSize;
  std::int64_t needed = std::max<std::int64_t>(blocks - room.held, 0);
  std::int64_t left = std::max<std::int64_t>(room.free - taken, 0);
  taken += needed;
  if (needed <= left) return std::nullopt;
  return Finding{Severity::Error, night.configPlace(variant.targetLine),
                 withValues("{} needs {} bytes more than it holds for the news of {}, and its file system {} has {} "
                            "free{}; the copy stops where the room ends and the run ends in the advice; free {} bytes "
                            "on {} (no command is given, as what may go is the operator's to choose)",
                            targetLabel(night, variant), withThousands(needed),
                            entry, room.fileSystem, withThousands(left), taken > needed ? " after the mono copy" : "",
                            withThousands(needed - left), room.fileSystem)};
}

}  // namespace

Findings roomFindings(const CheckedNight& night, const std::string& entry, const CopiedSizes& copied) {
  Findings findings;
  std::map<std::uint64_t, std::int64_t> taken;
  for (const Variant* variant : {&kMono, &kAnsi}) {
    auto size = copied.find(variant);
    const Sighting& target = night.plan.*variant->targetSighting;
    bool fileOrNothing = target.found.ok() ? target.found.value.kind == host::FileKind::RegularFile
                                           : target.found.error == host::Condition::NoSuchFile;
    if (size == copied.end() || !target.isDiskName() || !fileOrNothing) continue;
    std::optional<host::Room> room = night.host.checkerQuestions().roomFor(target.hostPath);
    if (!room) continue;
    append(findings, fileSizeLimitFinding(night, *variant, size->second, *room));
    append(findings, roomOnDiskFinding(night, *variant, entry, size->second, *room, taken[room->device]));
  }
  return findings;
}

}  // namespace newsjuggle

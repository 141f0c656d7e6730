#include "kept_files.h"

#include "rotation_state.h"
#include "run_error.h"

namespace newsjuggle {

std::vector<KeptFileName> keptFilesOf(std::string_view configPath, const RotationConfig& config,
                                      std::string_view entry) {
  return {{KeptFile::Configuration, std::string(configPath)},
          {KeptFile::State, std::string(kStateFileName)},
          {KeptFile::MonoNews, newsFileName(entry, config.monoSuffix)},
          {KeptFile::AnsiNews, newsFileName(entry, config.ansiSuffix)}};
}

std::optional<SightedFile> sightFile(host::Host& host, std::string_view name) {
  if (name.empty()) return std::nullopt;
  std::optional<ResolvedName> resolved = resolutionOf(name, host).name;
  if (!resolved) return std::nullopt;
  SightedFile sighted;
  sighted.name = std::move(*resolved);
  if (sighted.name.device != DeviceName::None) return std::nullopt;
  host::HostResult<host::FileIdentity> identity = host.identifyPath(hostPathOf(host, sighted.name));
  if (identity.ok()) sighted.identity = identity.value;
  return sighted;
}

bool isSameFile(const SightedFile& a, const SightedFile& b) {
  if (a.name.dosName == b.name.dosName) return true;
  return a.identity && b.identity && a.identity->kind == host::FileKind::RegularFile &&
         b.identity->kind == host::FileKind::RegularFile && a.identity->device == b.identity->device &&
         a.identity->inode == b.identity->inode;
}

std::optional<KeptFile> keptFileTargetIs(host::Host& host, std::string_view target,
                                         const std::vector<KeptFileName>& kept) {
  std::optional<SightedFile> targetFile = sightFile(host, target);
  if (!targetFile) return std::nullopt;
  for (const KeptFileName& file : kept) {
    std::optional<SightedFile> keptFile = sightFile(host, file.name);
    if (keptFile && isSameFile(*targetFile, *keptFile)) return file.role;
  }
  return std::nullopt;
}

bool targetsAreOneFile(host::Host& host, const RotationConfig& config) {
  std::optional<SightedFile> mono = sightFile(host, config.currentMonoFile);
  std::optional<SightedFile> ansi = sightFile(host, config.currentAnsiFile);
  return mono && ansi && isSameFile(*mono, *ansi);
}

std::optional<StateFileClash> fileTheStateIs(host::Host& host, std::string_view configPath,
                                             const RotationConfig& config) {
  std::optional<SightedFile> state = sightFile(host, kStateFileName);
  if (!state) return std::nullopt;
  auto clashOf = [&](KeptFile role, std::string_view entry, std::string_view name) -> std::optional<StateFileClash> {
    std::optional<SightedFile> file = sightFile(host, name);
    if (!file || !isSameFile(*state, *file)) return std::nullopt;
    return StateFileClash{role, std::string(entry), std::string(name), file->name.dosName == state->name.dosName};
  };
  if (auto clash = clashOf(KeptFile::Configuration, "", configPath)) return clash;
  for (int slot = 1; slot <= config.entryCount; ++slot) {
    std::string entry(config.entry(slot));
    for (KeptFile role : {KeptFile::MonoNews, KeptFile::AnsiNews}) {
      std::string name = newsFileName(entry, role == KeptFile::MonoNews ? config.monoSuffix : config.ansiSuffix);
      if (auto clash = clashOf(role, entry, name)) return clash;
    }
  }
  return std::nullopt;
}

void refuseStateThatIsKept(host::Host& host, std::string_view configPath, const RotationConfig& config) {
  if (fileTheStateIs(host, configPath, config)) throw RunError(ErrorNumber::FileAlreadyOpen);
}

void refuseKeptTargets(host::Host& host, std::string_view configPath, const RotationConfig& config,
                       std::string_view entry) {
  std::vector<KeptFileName> kept = keptFilesOf(configPath, config, entry);
  for (const std::string* target : {&config.currentMonoFile, &config.currentAnsiFile}) {
    if (keptFileTargetIs(host, *target, kept)) throw RunError(ErrorNumber::FileAlreadyOpen);
  }
  if (targetsAreOneFile(host, config)) throw RunError(ErrorNumber::FileAlreadyOpen);
}

}  // namespace newsjuggle

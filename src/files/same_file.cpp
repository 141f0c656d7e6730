#include "same_file.h"

namespace newsjuggle {

bool isSameFile(const SeenFile& a, const SeenFile& b) {
  if (a.dosName == b.dosName) return true;
  if (!a.found || !b.found) return false;
  return a.found->kind == host::FileKind::RegularFile && b.found->kind == host::FileKind::RegularFile &&
         a.found->device == b.found->device && a.found->inode == b.found->inode;
}

}  // namespace newsjuggle

#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace newsjuggle {

// Memory that files are read into and written from: left unfilled, and
// aligned to a page as the system's own buffers are. On some processors the
// system's copy into a misaligned buffer takes a good deal longer.
inline constexpr std::align_val_t kTransferAlignment{4096};

struct FreeTransferBuffer {
  void operator()(char* bytes) const { ::operator delete[](bytes, kTransferAlignment); }
};

using TransferBuffer = std::unique_ptr<char[], FreeTransferBuffer>;

// Empty when memory is lacking.
inline TransferBuffer allocateTransferBuffer(std::size_t size) {
  return TransferBuffer(static_cast<char*>(::operator new[](size, kTransferAlignment, std::nothrow)));
}

}  // namespace newsjuggle

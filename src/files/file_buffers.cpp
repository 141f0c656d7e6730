#include "file_buffers.h"

#include <new>

namespace newsjuggle {
namespace {

constexpr std::align_val_t kPageAlignment{kPageSize};

char* pagesOf(std::size_t size) {
  return static_cast<char*>(::operator new[](size, kPageAlignment, std::nothrow));
}

}  // namespace

void BufferReturn::operator()(char* buffer) const { buffers->giveBack(buffer); }

FileBuffers::~FileBuffers() { ::operator delete[](slots_, kPageAlignment); }

FileBuffer FileBuffers::take(std::size_t size) {
  if (size <= kSlotSize && !slotsInUse_.all()) {
    if (!slots_) slots_ = pagesOf(kSlotsSize);
    if (slots_) {
      std::size_t slot = 0;
      while (slotsInUse_[slot]) ++slot;
      slotsInUse_[slot] = true;
      return FileBuffer(slots_ + slot * kSlotSize, {this});
    }
  }
  return FileBuffer(pagesOf(size), {this});
}

void FileBuffers::giveBack(char* buffer) {
  if (slots_ && buffer >= slots_ && buffer < slots_ + kSlotsSize) {
    slotsInUse_[static_cast<std::size_t>(buffer - slots_) / kSlotSize] = false;
    return;
  }
  ::operator delete[](buffer, kPageAlignment);
}

}  // namespace newsjuggle

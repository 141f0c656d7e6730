#pragma once

#include <bitset>
#include <cstddef>
#include <memory>

namespace newsjuggle {

// Memory the system reads files into and writes them from starts on a page,
// as the system's own buffers do: on some processors the kernel's copy
// between the pages of a file and memory that starts elsewhere in a page
// takes a good deal longer.
inline constexpr std::size_t kPageSize = 4096;

class FileBuffers;

// Gives a buffer back to the buffers it was taken from.
struct BufferReturn {
  FileBuffers* buffers = nullptr;
  void operator()(char* buffer) const;
};
using FileBuffer = std::unique_ptr<char[], BufferReturn>;

// The open files' buffers, each starting on a page. They are slots of one
// block made at the first open: the allocator gives memory it handed out
// aligned to no later aligned request, so a block a file at a time would
// take fresh pages at every open, where the slots are used again and a run
// that opens its files one after another touches the same few pages. A
// buffer larger than a slot, or one more than the slots hold, is a block of
// its own.
class FileBuffers {
 public:
  FileBuffers() = default;
  ~FileBuffers();
  FileBuffers(const FileBuffers&) = delete;
  FileBuffers& operator=(const FileBuffers&) = delete;

  // A buffer of at least size bytes; none when memory runs out.
  FileBuffer take(std::size_t size);

 private:
  friend struct BufferReturn;
  void giveBack(char* buffer);

  // A slot holds a news file's 5000-byte buffer, and there are as many
  // slots as files a run has open at once: a copy's source and target.
  static constexpr std::size_t kSlotSize = 2 * kPageSize;
  static constexpr std::size_t kSlotCount = 2;
  static constexpr std::size_t kSlotsSize = kSlotSize * kSlotCount;

  char* slots_ = nullptr;
  std::bitset<kSlotCount> slotsInUse_;
};

}  // namespace newsjuggle

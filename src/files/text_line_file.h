#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "file_buffers.h"
#include "host.h"
#include "line_scanner.h"
#include "name_resolution.h"
#include "open_on_host.h"
#include "run_error.h"

namespace newsjuggle {

inline constexpr int kDefaultBufferSize = 512;
inline constexpr int kMaxBufferSize = 32767;
inline constexpr int kLowestFileNumber = 1;
inline constexpr int kHighestFileNumber = 255;

// One open text file, read or written line by line through its buffer.
struct TextLineFile {
  int fileNumber = 0;
  OpenMode mode = OpenMode::Input;
  std::string resolvedName;
  int bufferSize = kDefaultBufferSize;
  // The file on the host, while it is open.
  std::unique_ptr<host::File> handle;
  // A character device is read and written byte by byte, without the buffer.
  bool isDevice = false;
  FileBuffer buffer;
  // Input: the bytes fetched and the read position; output: bytes pending.
  std::size_t filled = 0;
  std::size_t position = 0;
  bool moreData = false;
  bool truncatePending = false;
};

// What a run has found out about the names it opens: where on the host each
// stands, and what an open of it must find there.
class NamePlan {
 public:
  virtual ~NamePlan() = default;
  // The name as the plan resolved it when written so; none for a name it did
  // not resolve, which the table resolves itself.
  virtual const ResolvedName* resolvedName(std::string_view written) = 0;
  // The host path a look found the disk name under, or where a file made
  // under it goes; none for a name to be looked up as it is spelled. It
  // stands until the plan next changes.
  virtual const std::string* plannedPath(const ResolvedName& name) = 0;
  // Asked of a disk file once it is open, before anything is read from it,
  // written or cut: raises RunError when the handle is not the file meant.
  virtual void checkHandle(const ResolvedName& name, OpenMode mode, const host::FileIdentity& opened) = 0;
};

// What a copy hands the lines it reads to when they go to no file: a reader
// that looks at what a copy into a file would write, read by the copy's own
// code.
class LineReceiver {
 public:
  virtual ~LineReceiver() = default;
  // Whole lines that the copy writes exactly as they stand in the source,
  // each with its CR LF.
  virtual void plainLines(std::string_view lines) = 0;
  // The next bytes of the line being read, as the copy writes them.
  virtual void lineBytes(std::string_view bytes) = 0;
  // The line being read is whole: the copy writes it, and a CR LF after it.
  virtual void lineEnd() = 0;
};

// The open files, by file number. Every failure raises RunError.
class FileTable {
 public:
  explicit FileTable(host::Host& host) : host_(host) {}
  ~FileTable();
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  // From now on disk names are opened where the plan says, and each handle
  // is put to it; none to look every name up again. The plan outlives the
  // table's use of it.
  void followPlan(NamePlan* plan) { plan_ = plan; }

  void open(std::string_view name, int fileNumber, OpenMode mode, int bufferSize = kDefaultBufferSize);
  std::string readLine(int fileNumber);
  // The same, into a string the caller keeps, so a copy loop reuses one.
  void readLine(int fileNumber, std::string& line);
  // Reads the source's lines to its end as readLine does and writes each to
  // the target as writeLine does, in one pass over the bytes. A line reaches
  // the target only once it is wholly read, so a failure leaves the target
  // holding exactly the lines before it; lineRead is set once the first line
  // is read, before it is written.
  void copyLines(int sourceNumber, int targetNumber, bool& lineRead);
  // The same copy of the source's lines, handed to the receiver in place of
  // a target file.
  void copyLines(int sourceNumber, LineReceiver& receiver);
  bool atEnd(int fileNumber);
  // The bytes of an input file fetched into its buffer and not yet read:
  // once atEnd has been asked of a file just opened, the bytes at its start,
  // as many as its buffer holds.
  std::string_view unreadBytes(int fileNumber);
  void writeLine(int fileNumber, std::string_view text);
  void close(int fileNumber);
  void closeAll();
  // Releases the file without sending anything to it: no pending cut and
  // no buffered bytes. A file opened for output and released so before any
  // send stays byte for byte as it was. Never fails.
  void closeWithoutWriting(int fileNumber);
  // Makes the text, as one line, all that the named file holds: the file is
  // opened as fileNumber as for Append (so created when missing) and closed
  // again. A failure leaves the file holding what it held: the line is
  // written over the old bytes from the start and only then is the rest cut
  // away, and a write that fails part way has the old bytes it covered put
  // back and the file cut to its old length. A device is sent the line as
  // writeLine sends it.
  void replaceWithLine(std::string_view name, int fileNumber, std::string_view text);

  bool isOpen(int fileNumber) const { return slotOf(fileNumber) != nullptr; }

 private:
  const TextLineFile* slotOf(int fileNumber) const;
  // The slots up to the highest file number opened so far; no file stands
  // in the slots after them.
  std::span<const std::unique_ptr<TextLineFile>> slotsUsed() const {
    return std::span(files_).first(static_cast<std::size_t>(highestNumberUsed_) + 1);
  }
  TextLineFile& fileInUse(int fileNumber);
  struct BufferedLines;
  struct ReceivedLines;
  template <class Sink>
  void copyInto(TextLineFile& source, Sink& sink, bool takesPlainLines);
  TextLineFile& inputFile(int fileNumber);
  TextLineFile& outputFile(int fileNumber);
  bool hasLine(TextLineFile& file);
  template <class Sink>
  bool scanLine(TextLineFile& file, Sink& sink, std::size_t knownOrdinary = 0);
  std::unique_ptr<host::File> openHandle(const ResolvedName& name, OpenMode mode);
  void refuseSecondNameForOpenFile(const TextLineFile& file);
  void positionForAppend(TextLineFile& file, std::int64_t size);
  int fetchByte(TextLineFile& file);
  bool refill(TextLineFile& file);
  void appendToBuffer(TextLineFile& file, std::string_view bytes);
  void send(TextLineFile& file);
  void writeToDevice(TextLineFile& file, std::string_view text);
  void overwriteFromStart(TextLineFile& file, std::string_view bytes);
  std::size_t readFromStart(TextLineFile& file, std::string& bytes);
  void release(int fileNumber);
  [[noreturn]] void releaseAndRaise(int fileNumber, ErrorNumber number);

  host::Host& host_;
  NamePlan* plan_ = nullptr;
  // Made before the files and gone after them, as each file gives its
  // buffer back.
  FileBuffers buffers_;
  // Indexed by file number; every line read or written looks its file up.
  // The slots hold pointers so that a table, most of it empty, stays small.
  std::array<std::unique_ptr<TextLineFile>, kHighestFileNumber + 1> files_;
  int highestNumberUsed_ = 0;
};

}  // namespace newsjuggle

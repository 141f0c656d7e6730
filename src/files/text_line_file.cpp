#include "text_line_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "dos_string.h"
#include "host_errors.h"
#include "line_scanner.h"
#include "name_resolution.h"
#include "open_on_host.h"
#include "run_error.h"
#include "same_file.h"

namespace newsjuggle {
namespace {

// An Append open looks this far back from the end for an end-of-file mark.
constexpr std::int64_t kAppendScanLength = 128;
constexpr int kNoByte = -1;

[[noreturn]] void raise(ErrorNumber number) { throw RunError(number); }


FileOperation transferOperation(const TextLineFile& file) {
  return file.isDevice ? FileOperation::DeviceTransfer : FileOperation::DiskTransfer;
}



// Plain lines lie within one buffer, so none of them can reach the longest
// line.
static_assert(kMaxBufferSize - kLineEnding.size() < kMaxStringLength);

// A line read is at most one byte shorter than the longest string.
void checkLineRoom(std::size_t length, std::size_t adding) {
  if (length + adding >= kMaxStringLength) raise(ErrorNumber::IllegalFunctionCall);
}

// A line read into a string.
struct StringLine {
  std::string& line;
  void append(const char* bytes, std::size_t size) { line.append(bytes, size); }
};

}  // namespace

// Lines copied: each line's bytes go straight into the free part of the
// target's buffer, where they count as written only once the whole line is
// there. A line that does not fit with its ending, or a device target, is
// gathered in the spill string and written as writeLine writes it.
struct FileTable::BufferedLines {
  FileTable& table;
  TextLineFile& target;
  bool& lineRead;
  std::string spill;
  std::size_t placed = 0;
  bool spilled = target.isDevice;

  // Whether the bytes placed, so many more and the line ending still fit.
  bool fits(std::size_t more) const {
    return placed + more + kLineEnding.size() <= static_cast<std::size_t>(target.bufferSize) - target.filled;
  }

  void append(const char* bytes, std::size_t size) {
    if (!spilled && fits(size)) {
      std::memcpy(target.buffer.get() + target.filled + placed, bytes, size);
      placed += size;
      return;
    }
    spillPlaced();
    spill.append(bytes, size);
  }

  void spillPlaced() {
    if (spilled) return;
    spill.assign(target.buffer.get() + target.filled, placed);
    spilled = true;
  }

  // Plain lines are moved as they stand.
  void plain(const char* bytes, std::size_t size) {
    lineRead = true;
    table.appendToBuffer(target, {bytes, size});
  }

  // The line read is written: its ending added in place, or the spill sent.
  void endLine() {
    lineRead = true;
    if (!spilled && !fits(0)) spillPlaced();
    if (spilled) {
      table.writeLine(target.fileNumber, spill);
      spill.clear();
      spilled = target.isDevice;
    } else {
      std::memcpy(target.buffer.get() + target.filled + placed, kLineEnding.data(), kLineEnding.size());
      target.filled += placed + kLineEnding.size();
    }
    placed = 0;
  }
};

// Lines copied to a receiver, as they would reach a target file.
struct FileTable::ReceivedLines {
  LineReceiver& receiver;
  void plain(const char* bytes, std::size_t size) { receiver.plainLines({bytes, size}); }
  void append(const char* bytes, std::size_t size) { receiver.lineBytes({bytes, size}); }
  void endLine() { receiver.lineEnd(); }
};

FileTable::~FileTable() {
  try {
    closeAll();
  } catch (const RunError&) {
    // Nothing is left to tell at destruction; every file has been released.
  }
}

const TextLineFile* FileTable::slotOf(int fileNumber) const {
  if (fileNumber < kLowestFileNumber || fileNumber > kHighestFileNumber) return nullptr;
  return files_[static_cast<std::size_t>(fileNumber)].get();
}

TextLineFile& FileTable::fileInUse(int fileNumber) {
  if (!isOpen(fileNumber)) raise(ErrorNumber::BadFileNameOrNumber);
  return *files_[static_cast<std::size_t>(fileNumber)];
}

void FileTable::open(std::string_view name, int fileNumber, OpenMode mode, int bufferSize) {
  if (name.empty()) raise(ErrorNumber::BadFileNameOrNumber);
  const ResolvedName* planned = plan_ ? plan_->resolvedName(name) : nullptr;
  std::optional<ResolvedName> resolvedHere;
  const ResolvedName& resolved = planned ? *planned : resolvedHere.emplace(resolveName(name, host_));
  if (fileNumber < kLowestFileNumber || fileNumber > kHighestFileNumber) raise(ErrorNumber::BadFileNameOrNumber);
  if (isOpen(fileNumber)) raise(ErrorNumber::FileAlreadyOpen);
  if (bufferSize <= 0 || bufferSize > kMaxBufferSize) raise(ErrorNumber::IllegalFunctionCall);
  if (resolved.device == DeviceName::Unavailable) {
    throw RunError(ErrorNumber::DeviceUnavailable, FailureCause::ofRule(NameRule::ReservedDevice), resolved.dosName);
  }
  if (mode != OpenMode::Input) {
    for (const std::unique_ptr<TextLineFile>& open : slotsUsed()) {
      if (open && isSameFile({resolved.dosName}, {open->resolvedName})) raise(ErrorNumber::FileAlreadyOpen);
    }
  }

  std::unique_ptr<TextLineFile> opened(new (std::nothrow) TextLineFile);
  if (!opened) raise(ErrorNumber::OutOfMemory);
  TextLineFile& file = *opened;
  file.fileNumber = fileNumber;
  file.mode = mode;
  file.bufferSize = bufferSize;
  file.handle = openHandle(resolved, mode);
  file.resolvedName = resolved.dosName;
  const host::FileIdentity& identity = file.handle->identity();
  file.isDevice = resolved.device != DeviceName::None || isDeviceKind(identity.kind);
  if (!file.isDevice && mode != OpenMode::Input) refuseSecondNameForOpenFile(file);

  file.buffer = buffers_.take(static_cast<std::size_t>(bufferSize));
  if (!file.buffer) {
    file.handle->close();
    raise(ErrorNumber::OutOfMemory);
  }
  if (mode == OpenMode::Input) {
    file.moreData = true;
  } else if (!file.isDevice && mode == OpenMode::Output) {
    file.truncatePending = true;
  } else if (!file.isDevice && mode == OpenMode::Append) {
    positionForAppend(file, identity.size);
  }
  files_[static_cast<std::size_t>(fileNumber)] = std::move(opened);
  highestNumberUsed_ = std::max(highestNumberUsed_, fileNumber);
}


// The resolved name opened on the host, where the plan found it if it did,
// and refused for what the host found there or for not being the file the
// plan means, before anything is read, written or cut.
std::unique_ptr<host::File> FileTable::openHandle(const ResolvedName& name, OpenMode mode) {
  if (name.device != DeviceName::None) return openOnHost(host_, name, mode);
  const std::string* planned = plan_ ? plan_->plannedPath(name) : nullptr;
  std::unique_ptr<host::File> handle =
      planned ? openOnHostAt(host_, name, *planned, mode) : openOnHost(host_, name, mode);
  const host::FileIdentity& identity = handle->identity();
  try {
    if (std::optional<ErrorNumber> refusal = refusalOfKind(identity.kind, mode)) {
      throw RunError(*refusal, FailureCause::ofKind(identity.kind), name.dosName);
    }
    if (plan_) plan_->checkHandle(name, mode, identity);
  } catch (const RunError&) {
    handle->close();
    throw;
  }
  return handle;
}

// A file open under one name must not be opened for writing under another
// (a link, or a spelling that resolves elsewhere to the same file).
void FileTable::refuseSecondNameForOpenFile(const TextLineFile& file) {
  for (const std::unique_ptr<TextLineFile>& open : slotsUsed()) {
    if (open && isSameFile({file.resolvedName, &file.handle->identity()},
                           {open->resolvedName, &open->handle->identity()})) {
      file.handle->close();
      raise(ErrorNumber::FileAlreadyOpen);
    }
  }
}

// Writing continues at the first end-of-file mark within the last bytes of
// the file, or at its end. A handle is opened at the file's start and the
// reads leave it after the bytes they gave, so only another place is sought.
void FileTable::positionForAppend(TextLineFile& file, std::int64_t size) {
  if (size == 0) return;
  std::int64_t start = std::max<std::int64_t>(0, size - kAppendScanLength);
  std::vector<char> tail(static_cast<std::size_t>(size - start));
  std::size_t got = 0;
  host::Condition error = start == 0 ? host::Condition::None : file.handle->seek(start);
  while (error == host::Condition::None && got < tail.size()) {
    host::HostResult<std::size_t> read = file.handle->read(tail.data() + got, tail.size() - got);
    if (!read.ok()) error = read.error;
    if (read.value == 0) break;
    got += read.value;
  }
  if (error == host::Condition::None) {
    auto mark = std::find(tail.begin(), tail.begin() + static_cast<std::ptrdiff_t>(got), kEndOfFileMark);
    std::int64_t writeAt = mark == tail.begin() + static_cast<std::ptrdiff_t>(got) ? size : start + (mark - tail.begin());
    if (writeAt != start + static_cast<std::int64_t>(got)) error = file.handle->seek(writeAt);
  }
  if (error != host::Condition::None) {
    file.handle->close();
    raise(errorNumberFor(error, FileOperation::DiskTransfer));
  }
}

bool FileTable::refill(TextLineFile& file) {
  std::size_t wanted = file.isDevice ? 1 : static_cast<std::size_t>(file.bufferSize);
  host::HostResult<std::size_t> read = file.handle->read(file.buffer.get(), wanted);
  if (!read.ok()) raise(errorNumberFor(read.error, transferOperation(file)));
  if (read.value == 0) {
    file.moreData = false;
    return false;
  }
  file.filled = read.value;
  file.position = 0;
  return true;
}

// The next byte, or kNoByte at the end. An end-of-file mark on a disk file
// stays in place and ends the file for reading. Inlined: it runs several
// times for every line read.
inline int FileTable::fetchByte(TextLineFile& file) {
  if (!file.moreData) return kNoByte;
  if (file.position == file.filled && !refill(file)) return kNoByte;
  auto c = static_cast<unsigned char>(file.buffer[file.position]);
  if (c == kEndOfFileMark && !file.isDevice) {
    file.moreData = false;
    return kNoByte;
  }
  ++file.position;
  return c;
}

std::string_view FileTable::unreadBytes(int fileNumber) {
  TextLineFile& file = inputFile(fileNumber);
  return {file.buffer.get() + file.position, file.filled - file.position};
}

std::string FileTable::readLine(int fileNumber) {
  std::string line;
  readLine(fileNumber, line);
  return line;
}

void FileTable::readLine(int fileNumber, std::string& line) {
  TextLineFile& file = inputFile(fileNumber);
  if (!hasLine(file)) raise(ErrorNumber::InputPastEndOfFile);
  line.clear();
  StringLine sink{line};
  try {
    scanLine(file, sink);
  } catch (const std::bad_alloc&) {
    raise(ErrorNumber::OutOfStringSpace);
  }
}

void FileTable::copyLines(int sourceNumber, int targetNumber, bool& lineRead) {
  TextLineFile& source = inputFile(sourceNumber);
  TextLineFile& target = outputFile(targetNumber);
  BufferedLines sink{*this, target, lineRead, {}};
  // A device receives each line on its own.
  copyInto(source, sink, !target.isDevice);
}

void FileTable::copyLines(int sourceNumber, LineReceiver& receiver) {
  ReceivedLines sink{receiver};
  copyInto(inputFile(sourceNumber), sink, true);
}

// The one copy loop. Plain lines are looked for after plain lines only: a
// source whose lines end otherwise is read line by line throughout.
template <class Sink>
void FileTable::copyInto(TextLineFile& source, Sink& sink, bool takesPlainLines) {
  try {
    bool plainBefore = takesPlainLines;
    while (hasLine(source)) {
      const char* lines = source.buffer.get() + source.position;
      std::size_t ordinary = 0;
      std::size_t plain = plainBefore ? plainLinesLength(lines, source.filled - source.position, ordinary) : 0;
      if (plain > 0) {
        source.position += plain;
        sink.plain(lines, plain);
        continue;
      }
      plainBefore = scanLine(source, sink, ordinary) && takesPlainLines;
      sink.endLine();
    }
  } catch (const std::bad_alloc&) {
    raise(ErrorNumber::OutOfStringSpace);
  }
}

// A file lines are read from; reading one written to is reading past its end.
TextLineFile& FileTable::inputFile(int fileNumber) {
  TextLineFile& file = fileInUse(fileNumber);
  if (file.mode != OpenMode::Input) raise(ErrorNumber::InputPastEndOfFile);
  return file;
}

// A file lines are written to.
TextLineFile& FileTable::outputFile(int fileNumber) {
  TextLineFile& file = fileInUse(fileNumber);
  if (file.mode == OpenMode::Input) raise(ErrorNumber::BadFileMode);
  return file;
}

// Whether a line is left to read; fetches the next buffer when needed.
inline bool FileTable::hasLine(TextLineFile& file) {
  if (fetchByte(file) == kNoByte) return false;
  --file.position;
  return true;
}

// The one reading of a line: what ends it, which bytes it drops and how long
// it may grow. The sink receives the line's bytes in runs. The first
// knownOrdinary bytes at the read position are known to be ordinary ones.
// Returns whether the line ended in a CR LF found in the buffer, as plain
// lines end.
template <class Sink>
bool FileTable::scanLine(TextLineFile& file, Sink& sink, std::size_t knownOrdinary) {
  std::size_t length = 0;
  // A carriage return right after one or more line feeds is an ordinary byte.
  bool afterLineFeed = false;
  // A device can give 00h bytes without end (\DEV\ZERO); those it gives
  // count towards the longest line, so that reading such a device ends.
  std::size_t droppedFromDevice = 0;
  for (;;) {
    // Take the ordinary bytes straight from the buffer, up to the next byte
    // that needs a look of its own.
    const char* run = file.buffer.get() + file.position;
    std::size_t taken = knownOrdinary + ordinaryRunLength(run + knownOrdinary, file.filled - file.position - knownOrdinary);
    knownOrdinary = 0;
    if (taken > 0) {
      checkLineRoom(length, taken);
      sink.append(run, taken);
      length += taken;
      file.position += taken;
      afterLineFeed = false;
    }
    // The usual ending, CR LF with both bytes in the buffer, is taken at once.
    if (!afterLineFeed && isLineEndingAt(file.buffer.get(), file.filled, file.position)) {
      file.position += kLineEnding.size();
      return true;
    }
    int c = fetchByte(file);
    if (c == kNoByte) return false;
    if (c == kCarriageReturn && !afterLineFeed) {
      int next = fetchByte(file);
      if (next != kNoByte && next != kLineFeed) --file.position;
      return false;
    }
    // A dropped 00h still stands between a line feed and a carriage return.
    afterLineFeed = c == kLineFeed;
    if (c != kNulByte) {
      checkLineRoom(length, 1);
      char byte = static_cast<char>(c);
      sink.append(&byte, 1);
      ++length;
    } else if (file.isDevice) {
      checkLineRoom(length, ++droppedFromDevice);
    }
  }
}

bool FileTable::atEnd(int fileNumber) {
  TextLineFile& file = fileInUse(fileNumber);
  if (file.mode != OpenMode::Input) raise(ErrorNumber::BadFileMode);
  return !hasLine(file);
}

void FileTable::writeLine(int fileNumber, std::string_view text) {
  TextLineFile& file = outputFile(fileNumber);
  if (file.isDevice) {
    writeToDevice(file, text);
    return;
  }
  const auto capacity = static_cast<std::size_t>(file.bufferSize);
  if (text.size() + kLineEnding.size() <= capacity - file.filled) {
    // The whole line fits: no send can fall within it.
    char* end = file.buffer.get() + file.filled;
    std::memcpy(end, text.data(), text.size());
    std::memcpy(end + text.size(), kLineEnding.data(), kLineEnding.size());
    file.filled += text.size() + kLineEnding.size();
    return;
  }
  appendToBuffer(file, text);
  appendToBuffer(file, kLineEnding);
}

// Adds the bytes to the file's buffer, sending the buffer whenever it is
// full and bytes are left, so that every send but the last is a whole one.
void FileTable::appendToBuffer(TextLineFile& file, std::string_view bytes) {
  const auto capacity = static_cast<std::size_t>(file.bufferSize);
  while (!bytes.empty()) {
    if (file.filled == capacity) send(file);
    std::size_t take = std::min(capacity - file.filled, bytes.size());
    std::memcpy(file.buffer.get() + file.filled, bytes.data(), take);
    file.filled += take;
    bytes.remove_prefix(take);
  }
}

// A device receives each line at once; an end-of-file mark is never sent.
void FileTable::writeToDevice(TextLineFile& file, std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + kLineEnding.size());
  std::copy_if(text.begin(), text.end(), std::back_inserter(bytes),
               [](char c) { return c != kEndOfFileMark; });
  bytes += kLineEnding;
  host::HostResult<std::size_t> written = file.handle->write(bytes.data(), bytes.size());
  if (written.ok()) return;
  ErrorNumber number = errorNumberFor(written.error, FileOperation::DeviceTransfer);
  if (isPartialWrite(written.error)) releaseAndRaise(file.fileNumber, number);
  raise(number);
}

// Sends the buffered bytes, cutting the file first if that is still pending;
// the buffer is then empty. On a failure it holds what did not reach the
// file.
void FileTable::send(TextLineFile& file) {
  if (file.truncatePending) {
    host::Condition error = file.handle->truncate(0);
    if (error != host::Condition::None) raise(errorNumberFor(error, FileOperation::DiskTransfer));
    file.truncatePending = false;
  }
  if (file.filled == 0) return;
  host::HostResult<std::size_t> written = file.handle->write(file.buffer.get(), file.filled);
  if (!written.ok()) {
    ErrorNumber number = errorNumberFor(written.error, FileOperation::DiskTransfer);
    // A write the system completed only in part closes the file, keeping
    // what reached it.
    if (isPartialWrite(written.error)) releaseAndRaise(file.fileNumber, number);
    // The file stays open; what reached it must not be sent a second time.
    std::memmove(file.buffer.get(), file.buffer.get() + written.value, file.filled - written.value);
    file.filled -= written.value;
    raise(number);
  }
  file.filled = 0;
}

void FileTable::closeWithoutWriting(int fileNumber) { release(fileNumber); }

void FileTable::replaceWithLine(std::string_view name, int fileNumber, std::string_view text) {
  open(name, fileNumber, OpenMode::Append);
  TextLineFile& file = fileInUse(fileNumber);
  if (file.isDevice) {
    writeToDevice(file, text);
  } else {
    std::string line(text);
    line += kLineEnding;
    try {
      overwriteFromStart(file, line);
    } catch (const RunError& failure) {
      releaseAndRaise(fileNumber, failure.number());
    }
  }
  close(fileNumber);
}

// Up to bytes.size() bytes from the file's start into bytes; fewer only at
// the file's end.
std::size_t FileTable::readFromStart(TextLineFile& file, std::string& bytes) {
  host::Condition error = file.handle->seek(0);
  std::size_t got = 0;
  while (error == host::Condition::None && got < bytes.size()) {
    host::HostResult<std::size_t> read = file.handle->read(bytes.data() + got, bytes.size() - got);
    error = read.error;
    if (read.value == 0) break;
    got += read.value;
  }
  if (error != host::Condition::None) raise(errorNumberFor(error, FileOperation::DiskTransfer));
  return got;
}

// Nothing is cut before the new bytes are all in place, so a file that the
// disk or a size limit will not let grow keeps its old content whole. Only a
// file that held more than the new bytes is cut at all: some file systems
// refuse a cut that is no shrink.
void FileTable::overwriteFromStart(TextLineFile& file, std::string_view bytes) {
  // One byte more than the new ones tells whether the file held more.
  std::string old(bytes.size() + 1, '\0');
  // The old length where the old content is no longer than the new bytes.
  const std::size_t oldLength = readFromStart(file, old);
  std::size_t written = 0;
  host::Condition error = file.handle->seek(0);
  if (error == host::Condition::None) {
    host::HostResult<std::size_t> write = file.handle->write(bytes.data(), bytes.size());
    written = write.value;
    error = write.error;
  }
  if (error == host::Condition::None && oldLength > bytes.size()) {
    error = file.handle->truncate(static_cast<std::int64_t>(bytes.size()));
  }
  if (error == host::Condition::None) return;
  // Putting back the old bytes overwritten takes no room the file did not
  // have; the cut takes away what the write added past the old end.
  std::size_t covered = std::min(written, oldLength);
  if (covered > 0 && file.handle->seek(0) == host::Condition::None) file.handle->write(old.data(), covered);
  if (written > oldLength) file.handle->truncate(static_cast<std::int64_t>(oldLength));
  raise(errorNumberFor(error, FileOperation::DiskTransfer));
}

void FileTable::release(int fileNumber) {
  if (!isOpen(fileNumber)) return;
  fileInUse(fileNumber).handle->close();
  files_[static_cast<std::size_t>(fileNumber)].reset();
}

void FileTable::releaseAndRaise(int fileNumber, ErrorNumber number) {
  release(fileNumber);
  raise(number);
}

void FileTable::close(int fileNumber) {
  if (!isOpen(fileNumber)) return;
  TextLineFile& file = fileInUse(fileNumber);
  if (file.mode != OpenMode::Input && !file.isDevice) {
    try {
      send(file);
    } catch (const RunError& error) {
      // Any failure while closing still releases the file.
      releaseAndRaise(fileNumber, error.number());
    }
  }
  host::Condition error = file.handle->close();
  files_[static_cast<std::size_t>(fileNumber)].reset();
  if (error != host::Condition::None) raise(errorNumberFor(error, FileOperation::Close));
}

void FileTable::closeAll() {
  std::optional<RunError> firstFailure;
  for (int fileNumber = kLowestFileNumber; fileNumber <= highestNumberUsed_; ++fileNumber) {
    if (!files_[static_cast<std::size_t>(fileNumber)]) continue;
    try {
      close(fileNumber);
    } catch (const RunError& failure) {
      if (!firstFailure) firstFailure = failure;
    }
  }
  if (firstFailure) throw *firstFailure;
}

}  // namespace newsjuggle

// Reads a file of arbitrary bytes line by line at several buffer sizes and
// writes the lines back: the lines and the bytes written must be what the
// line rules give, and the file is touched only in whole buffers.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos_string.h"
#include "testkit/memory_host.h"
#include "property.h"
#include "testkit/reference_lines.h"
#include "text_line_file.h"

namespace newsjuggle::fuzzing {
namespace {

constexpr std::array<int, 4> kBufferSizes{1, 3, kDefaultBufferSize, 5000};
// Buffers of a few bytes are for the boundaries between refills; a large file
// read through them would only slow the search down.
constexpr int kLargestSmallBuffer = 3;
constexpr std::size_t kMaxFileForSmallBuffers = 8192;
constexpr int kSourceFile = 1;
constexpr int kCopyFile = 2;
// A first byte of FFh makes the file the rest of the input repeated until it
// is longer than the longest string, so that short inputs reach lines too
// long to read.
constexpr unsigned char kRepeatMarker = 0xFF;
constexpr std::size_t kRepeatedFileSize = kMaxStringLength + 1;

std::string fileBytesOf(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (size < 2 || data[0] != kRepeatMarker) return std::string(input);
  std::string_view body = input.substr(1);
  std::string bytes;
  while (bytes.size() < kRepeatedFileSize) bytes += body;
  return bytes;
}

void requireWholeBufferTransfers(const MemoryHost& host, int bufferSize) {
  const auto whole = static_cast<std::size_t>(bufferSize);
  for (std::size_t asked : host.readSizes()) require(asked == whole, "every refill asks for a whole buffer");
  const std::vector<std::size_t>& writes = host.writeSizes();
  for (std::size_t i = 0; i < writes.size(); ++i) {
    require(writes[i] > 0 && writes[i] <= whole, "no write is empty or larger than the buffer");
    require(i + 1 == writes.size() || writes[i] == whole, "only the last write is less than a whole buffer");
  }
}

void checkReadingAt(int bufferSize, const std::string& bytes, const std::vector<std::string>& expected) {
  MemoryHost host;
  host.putFile("/LINES.TXT", bytes);
  FileTable files(host);
  files.open("LINES.TXT", kSourceFile, OpenMode::Input, bufferSize);
  files.open("COPY.TXT", kCopyFile, OpenMode::Output, bufferSize);

  std::vector<std::string> copied;
  bool tooLong = false;
  for (const std::string& line : expected) {
    require(!files.atEnd(kSourceFile), "a file with lines left is not at its end");
    if (line.size() >= kMaxStringLength) {
      require(raisedBy([&] { files.readLine(kSourceFile); }) == ErrorNumber::IllegalFunctionCall,
              "a line of 32,767 bytes or more raises 5");
      tooLong = true;
      break;
    }
    std::string read = files.readLine(kSourceFile);
    require(read.find('\0') == std::string::npos, "no line read holds 00h");
    require(read.size() < kMaxStringLength, "no line read is 32,767 bytes or longer");
    require(read == line, "the line read is the line the rules give");
    files.writeLine(kCopyFile, read);
    copied.push_back(std::move(read));
  }
  if (!tooLong) {
    require(files.atEnd(kSourceFile), "after the last line the file is at its end");
    require(raisedBy([&] { files.readLine(kSourceFile); }) == ErrorNumber::InputPastEndOfFile,
            "reading past the last line raises 62");
  }
  files.closeAll();

  const std::string* written = host.file("/COPY.TXT");
  require(written != nullptr && *written == referenceWritten(copied), "the copy holds each line read and CR LF");
  require(*host.file("/LINES.TXT") == bytes, "reading leaves the file as it was");
  requireWholeBufferTransfers(host, bufferSize);
}

// Copying straight between the buffers writes what reading each line and
// writing it back writes, in the same transfers; a line too long to read
// raises 5 with the copy holding exactly the lines before it.
void checkCopyingAt(int bufferSize, const std::string& bytes, const std::vector<std::string>& expected) {
  MemoryHost host;
  host.putFile("/LINES.TXT", bytes);
  FileTable files(host);
  files.open("LINES.TXT", kSourceFile, OpenMode::Input, bufferSize);
  files.open("COPY.TXT", kCopyFile, OpenMode::Output, bufferSize);
  auto tooLong = std::find_if(expected.begin(), expected.end(),
                              [](const std::string& line) { return line.size() >= kMaxStringLength; });
  std::vector<std::string> copied(expected.begin(), tooLong);
  bool lineRead = false;
  std::optional<ErrorNumber> raised = raisedBy([&] { files.copyLines(kSourceFile, kCopyFile, lineRead); });
  if (tooLong == expected.end()) {
    require(!raised, "copying lines that all fit raises nothing");
  } else {
    require(raised == ErrorNumber::IllegalFunctionCall, "copying a line of 32,767 bytes or more raises 5");
  }
  require(lineRead == (tooLong != expected.begin()), "a line counts as read once the first line is wholly read");
  files.closeAll();
  const std::string* written = host.file("/COPY.TXT");
  require(written != nullptr && *written == referenceWritten(copied), "the copy holds each line and CR LF");
  requireWholeBufferTransfers(host, bufferSize);
}

}  // namespace
}  // namespace newsjuggle::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace newsjuggle::fuzzing;
  std::string bytes = fileBytesOf(data, size);
  std::vector<std::string> expected = referenceLines(bytes);
  for (int bufferSize : kBufferSizes) {
    if (bufferSize > kLargestSmallBuffer || bytes.size() <= kMaxFileForSmallBuffers) {
      checkReadingAt(bufferSize, bytes, expected);
      checkCopyingAt(bufferSize, bytes, expected);
    }
  }
  return 0;
}

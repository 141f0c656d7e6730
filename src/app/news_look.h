#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cp437.h"
#include "text_line_file.h"

namespace newsjuggle {

// What --check sees of a news file: the lines a copy reads from it, handed
// over by the copy's own code in place of a target file, so that what the
// check tells of a file is what the copy does with it.
class NewsLook final : public LineReceiver {
 public:
  void plainLines(std::string_view lines) override;
  void lineBytes(std::string_view bytes) override;
  void lineEnd() override;

  // The bytes the copy writes: each line read, and a CR LF after it.
  std::int64_t copiedBytes() const { return copied_; }
  // Whether a line holds a line feed: the file's lines end in a line feed
  // alone, so the copy reads them as one.
  bool lineFeedsAlone() const { return lineFeedsAlone_; }
  // Whether the line being read when the copy stopped holds one.
  bool lineFeedInLineStopped() const { return line_.find('\n') != std::string::npos; }
  // Whether the first line begins with a UTF-8 byte-order mark.
  bool byteOrderMark() const { return byteOrderMark_; }
  // Whether the text after any such mark is code page 437 art saved as UTF-8.
  bool savedAsUtf8() const { return utf8_.found(); }

 private:
  void readText(std::string_view text);

  std::string line_;
  std::int64_t copied_ = 0;
  bool lineFeedsAlone_ = false;
  bool firstLine_ = true;
  bool byteOrderMark_ = false;
  Cp437AsUtf8 utf8_;
};

}  // namespace newsjuggle

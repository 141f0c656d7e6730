#include "news_look.h"

#include "check_texts.h"
#include "line_scanner.h"

namespace newsjuggle {

void NewsLook::plainLines(std::string_view lines) {
  copied_ += static_cast<std::int64_t>(lines.size());
  readText(lines);
}

void NewsLook::lineBytes(std::string_view bytes) { line_ += bytes; }

void NewsLook::lineEnd() {
  copied_ += static_cast<std::int64_t>(line_.size() + kLineEnding.size());
  if (line_.find('\n') != std::string::npos) lineFeedsAlone_ = true;
  readText(line_);
  line_.clear();
}

// Whole lines read: a byte-order mark is looked for at the start of the
// first, and the rest read for UTF-8.
void NewsLook::readText(std::string_view text) {
  if (firstLine_) {
    firstLine_ = false;
    byteOrderMark_ = text.starts_with(check_texts::kByteOrderMarkBytes);
    if (byteOrderMark_) text.remove_prefix(check_texts::kByteOrderMarkBytes.size());
  }
  utf8_.read(text);
}

}  // namespace newsjuggle

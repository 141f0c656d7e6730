#pragma once

namespace newsjuggle {

// The exit status of an answer (the usage text, the version line, the
// check's findings) that did not wholly reach standard output.
inline constexpr int kAnswerNotWritten = 1;

}  // namespace newsjuggle

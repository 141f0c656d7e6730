#pragma once

#include <string>
#include <string_view>

namespace newsjuggle {

// The bytes of code page 437 text as UTF-8: each byte 80h to FFh becomes the
// character code page 437 draws for it (block and line characters, accented
// letters, symbols); every byte below 80h, escape sequences included, is
// kept as it is.
std::string cp437ToUtf8(std::string_view bytes);

}  // namespace newsjuggle

#pragma once

#include <string>
#include <string_view>

namespace newsjuggle {

// The bytes of code page 437 text as UTF-8: each byte 80h to FFh becomes the
// character code page 437 draws for it (block and line characters, accented
// letters, symbols); every byte below 80h, escape sequences included, is
// kept as it is.
std::string cp437ToUtf8(std::string_view bytes);

// Whether text, read a piece at a time (each piece of whole characters, as
// lines are), is code page 437 text that an editor saved as UTF-8: every
// byte from 80h on is part of a UTF-8 character that code page 437 draws,
// and there is at least one.
class Cp437AsUtf8 {
 public:
  void read(std::string_view piece);
  bool found() const { return drawn_ && !otherwise_; }

 private:
  bool drawn_ = false;
  bool otherwise_ = false;
};

}  // namespace newsjuggle

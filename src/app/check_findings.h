#pragma once

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace newsjuggle {

// The configuration's lines, as findings point at them: the two targets,
// the two suffixes, then one line per entry slot.
inline constexpr int kAnsiTargetLine = 1;
inline constexpr int kMonoTargetLine = 2;
inline constexpr int kAnsiSuffixLine = 3;
inline constexpr int kMonoSuffixLine = 4;
inline constexpr int kHeaderLines = 4;

enum class Severity { Error, Warning, Note };

// Where a finding points: a file as the operator wrote it, and the
// configuration line when there is one.
struct Place {
  std::string file;
  std::optional<int> line;

  bool operator==(const Place&) const = default;
};

struct Finding {
  Severity severity;
  Place place;
  std::string text;

  bool operator==(const Finding&) const = default;
};

// The line that tells a finding: "FILE:LINE: error: TEXT" (or warning, or
// note), each control character escaped so that it stays one line whatever
// a name holds, ended by a line feed.
std::string findingLine(const Finding& finding);

// A limit as operators read it: 32767 as "32,767".
std::string withThousands(std::size_t number);

// The text of a message that takes this many values, one for each "{}" in
// it, counted when the program is built: a text given another number of
// values than it has slots does not compile.
template <std::size_t Values>
class MessageText {
 public:
  template <typename Text>
    requires std::convertible_to<const Text&, std::string_view>
  consteval MessageText(const Text& text) : text_(text) {
    if (slotsIn(text_) != Values) theTextHasAnotherNumberOfSlotsThanValues();
  }

  constexpr std::string_view text() const { return text_; }

 private:
  static constexpr std::string_view kSlot = "{}";

  static constexpr std::size_t slotsIn(std::string_view text) {
    std::size_t slots = 0;
    for (std::size_t at = text.find(kSlot); at != std::string_view::npos; at = text.find(kSlot, at + kSlot.size())) {
      ++slots;
    }
    return slots;
  }

  // Not constexpr: reached while the text is counted, it is what the
  // compiler names in its error.
  static void theTextHasAnotherNumberOfSlotsThanValues();

  std::string_view text_;
};

namespace message_filling {
// The text with each "{}" replaced by the next of the values, in order.
std::string filled(std::string_view text, std::initializer_list<std::string_view> values);
}  // namespace message_filling

// The text with each "{}" replaced by the next of the values, in order.
template <typename... Values>
  requires(std::convertible_to<const Values&, std::string_view> && ...)
std::string withValues(MessageText<sizeof...(Values)> text, const Values&... values) {
  return message_filling::filled(text.text(), {std::string_view(values)...});
}

// A text that takes its values and then, where the shell of this system has
// a command that mends the file (not cmd.exe), that command in its last
// slot; withCure fills it.
#if defined(_WIN32)
inline constexpr std::size_t kCureSlots = 0;
#else
inline constexpr std::size_t kCureSlots = 1;
#endif
template <std::size_t Values>
using CuredText = MessageText<Values + kCureSlots>;

template <typename... Values>
std::string withCure(CuredText<sizeof...(Values)> text, [[maybe_unused]] const std::string& cure,
                     const Values&... values) {
#if defined(_WIN32)
  return withValues(text, values...);
#else
  return withValues(text, values..., cure);
#endif
}

// A name as the shell of this system takes it in a pasted command: as it is
// when it holds nothing the shell would read otherwise, quoted when it does.
std::string shellWord(std::string_view name);

// Whether a command pasted into the shell of this system takes the name as
// written once shellWord has quoted it: cmd.exe reads a % even within double
// quotes.
bool shellTakesName(std::string_view name);

// The command that writes this one line, ended by CR LF, over the file
// named, pasted into the shell of this system; none where that shell has no
// command that writes the line as it stands.
std::optional<std::string> lineWritingCommand(std::string_view line, std::string_view file);

// The cure that writes the line over the file, ending in what that does
// ("sets it right"): the command between backquotes, or, where there is
// none, words that say how. The command is given for root to paste as the
// user, when there is one (asUser).
std::string lineWritingCure(std::string_view line, std::string_view file, std::string_view effect,
                            const std::optional<std::string>& user);

// The command that empties the file named, pasted into the shell of this
// system.
std::string emptyingCommand(std::string_view file);

// The command that removes the file named (a link, not what it leads to),
// pasted into the shell of this system.
std::string removingCommand(std::string_view file);

// The command as root pastes it to run it as the user: behind runuser,
// through sh when it needs the shell, through env when it begins with a
// variable's setting; the command itself for none.
std::string asUser(std::string_view command, const std::optional<std::string>& user);

// A host path as a command pasted in the start directory names it: the
// plain name for a file directly in it (behind ./ or .\ where it begins
// with a dash, which would read as an option), the whole path for any other.
std::string pastedPath(std::string_view hostPath, std::string_view startDirectory);

}  // namespace newsjuggle

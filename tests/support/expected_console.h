#pragma once

#include <string>

// What a run puts on the console, spelled out independently of the program,
// so that a test notices a changed byte in any of its texts.
namespace newsjuggle::testing::expected {

inline const std::string kAppeal =
    "IF YOU'D LIKE TO CONTRIBUTE TO FURTHER UTILITY DEVELOPMENT THEN\r\n"
    "AN $8.00 CONTRIBUTION TO QUILLMARK WOULD BE GREATLY APPRECIATED.\r\n";
inline const std::string kBanner = "======================== JUGGLING NEWS FILES ========================\r\n";
inline const std::string kRule = std::string(69, '=') + "\r\n";

inline std::string advice(const std::string& entry) {
  return " SORRY THERE SEEMS TO BE AN ERROR!\r\n"
         " PLEASE CHECK CONFIGURATION\r\n"
         " AND MAKE SURE THE [" +
         entry +
         "] FILE\r\n"
         " DOES EXIST, IN THIS SUBDIRECTORY..\r\n";
}

inline std::string monoHeading(const std::string& mono) {
  return "\r\n\r\nDISPLAYING THE CURRENT MONO FILE " + mono + "\r\n";
}
inline std::string ansiHeading(const std::string& ansi) {
  return "\r\n\r\nDISPLAYING THE CURRENT ANSI FILE " + ansi + "\r\n";
}

}  // namespace newsjuggle::testing::expected

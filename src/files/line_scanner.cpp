#include "line_scanner.h"

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace newsjuggle {
namespace {

bool endsOrdinaryRun(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte == kCarriageReturn || byte == kLineFeed || byte == kEndOfFileMark || byte == kNulByte;
}

#if defined(__SSE2__)
constexpr std::size_t kBlockBytes = sizeof(__m128i);

// The bytes that may need a look of their own, one bit for each of the 16
// bytes from `bytes` on: those up to 1Ah. CR, LF, 1Ah and 00h all lie
// there, and the ordinary text of news almost never does, so one comparison
// finds them.
inline unsigned candidatesInBlock(const char* bytes) {
  const __m128i highestCandidate = _mm_set1_epi8(kEndOfFileMark);
  __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(block, highestCandidate), block)));
}

constexpr std::size_t kChunkBytes = 4 * kBlockBytes;

// The same for the 64 bytes from `bytes` on.
inline std::uint64_t candidatesInChunk(const char* bytes) {
  return std::uint64_t{candidatesInBlock(bytes)} | std::uint64_t{candidatesInBlock(bytes + kBlockBytes)} << 16 |
         std::uint64_t{candidatesInBlock(bytes + 2 * kBlockBytes)} << 32 |
         std::uint64_t{candidatesInBlock(bytes + 3 * kBlockBytes)} << 48;
}
#endif

}  // namespace

std::size_t ordinaryRunLength(const char* bytes, std::size_t size) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + kChunkBytes <= size; i += kChunkBytes) {
    for (std::uint64_t mask = candidatesInChunk(bytes + i); mask != 0; mask &= mask - 1) {
      std::size_t at = i + static_cast<std::size_t>(std::countr_zero(mask));
      if (endsOrdinaryRun(bytes[at])) return at;
    }
  }
  for (; i + kBlockBytes <= size; i += kBlockBytes) {
    for (unsigned mask = candidatesInBlock(bytes + i); mask != 0; mask &= mask - 1) {
      std::size_t at = i + static_cast<std::size_t>(std::countr_zero(mask));
      if (endsOrdinaryRun(bytes[at])) return at;
    }
  }
#endif
  while (i < size && !endsOrdinaryRun(bytes[i])) ++i;
  return i;
}

std::size_t plainLinesLength(const char* bytes, std::size_t size, std::size_t& ordinaryAfter) {
  std::size_t end = 0;
#if defined(__SSE2__)
  // Sixty-four bytes at a time, while every candidate found starts a CR LF.
  for (std::size_t chunk = 0; chunk + kChunkBytes <= size; chunk += kChunkBytes) {
    std::uint64_t mask = candidatesInChunk(bytes + chunk);
    // The line feed of a CR LF that the last chunk ended within.
    if (end > chunk) mask &= ~std::uint64_t{1};
    while (mask != 0) {
      std::size_t at = chunk + static_cast<std::size_t>(std::countr_zero(mask));
      if (!isLineEndingAt(bytes, size, at)) {
        ordinaryAfter = at - end;
        return end;
      }
      end = at + kLineEnding.size();
      mask &= ~(std::uint64_t{3} << (at - chunk));
    }
  }
#endif
  for (;;) {
    std::size_t ending = end + ordinaryRunLength(bytes + end, size - end);
    if (!isLineEndingAt(bytes, size, ending)) {
      ordinaryAfter = ending - end;
      return end;
    }
    end = ending + kLineEnding.size();
  }
}

}  // namespace newsjuggle

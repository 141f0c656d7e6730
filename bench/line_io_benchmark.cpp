// Reading and writing text lines in-process, through the same file table and
// host services a run uses, with the news copies' 5000-byte buffers.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "posix_host.h"
#include "testkit/memory_host.h"
#include "news_copy.h"
#include "text_line_file.h"

namespace {

using newsjuggle::FileTable;
using newsjuggle::OpenMode;
using newsjuggle::kNewsBufferSize;

constexpr std::size_t kFileBytes = 8 * 1024 * 1024;
constexpr std::size_t kLongestLine = 32766;
constexpr int kSource = 1;
constexpr int kTarget = 2;

enum LineKind { kShortLines, kLongLines, kMixedLines };

const char* const kFileNames[] = {"SHORT.TXT", "LONG.TXT", "MIXED.TXT"};

// An ANSI news line of about 80 columns.
std::string shortLine(std::size_t n) {
  std::string text = "\x1b[1;3" + std::to_string(n % 8) + "m\xcd \x1b[0;37m";
  text += "Trade Wars scores reset on the first of the month; see [D]oors.  ";
  text += std::to_string(n) + "\x1b[0m";
  return text;
}

std::string longLine(std::size_t n) {
  std::string text;
  while (text.size() < kLongestLine) text += "\x1b[1;36m-=[ news " + std::to_string(n) + " ]=-\x1b[0m ";
  text.resize(kLongestLine);
  return text;
}

// Empty lines, short ones and the longest a read returns, in turn.
std::string mixedLine(std::size_t n) {
  static const std::size_t kLengths[] = {0, 1, 80, 200, 1000, 4999, 5000, 5001, kLongestLine};
  std::string text = shortLine(n);
  std::size_t length = kLengths[n % std::size(kLengths)];
  while (text.size() < length) text += text;
  text.resize(length);
  return text;
}

std::vector<std::string> linesOf(LineKind kind) {
  std::vector<std::string> lines;
  std::size_t bytes = 0;
  for (std::size_t n = 0; bytes < kFileBytes; ++n) {
    lines.push_back(kind == kShortLines ? shortLine(n) : kind == kLongLines ? longLine(n) : mixedLine(n));
    bytes += lines.back().size() + 2;
  }
  return lines;
}

std::size_t bytesOf(const std::vector<std::string>& lines) {
  std::size_t bytes = 0;
  for (const std::string& line : lines) bytes += line.size() + 2;
  return bytes;
}

struct Samples {
  std::vector<std::string> lines[3];
};

Samples& samples() {
  static Samples all;
  return all;
}

void writeSampleFiles() {
  for (LineKind kind : {kShortLines, kLongLines, kMixedLines}) {
    samples().lines[kind] = linesOf(kind);
    std::ofstream out(kFileNames[kind], std::ios::binary);
    for (const std::string& line : samples().lines[kind]) out << line << "\r\n";
  }
}

newsjuggle::host::Host& host() {
  static const std::unique_ptr<newsjuggle::host::Host> posixHost = newsjuggle::host::makePosixHost(environ);
  return *posixHost;
}

void readLines(benchmark::State& state, LineKind kind) {
  FileTable files(host());
  std::string line;
  for (auto _ : state) {
    files.open(kFileNames[kind], kSource, OpenMode::Input, kNewsBufferSize);
    while (!files.atEnd(kSource)) {
      files.readLine(kSource, line);
      benchmark::DoNotOptimize(line.data());
    }
    files.close(kSource);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytesOf(samples().lines[kind])));
}

void writeLines(benchmark::State& state, LineKind kind) {
  const std::vector<std::string>& lines = samples().lines[kind];
  FileTable files(host());
  for (auto _ : state) {
    files.open("TARGET.TXT", kTarget, OpenMode::Output, kNewsBufferSize);
    for (const std::string& line : lines) files.writeLine(kTarget, line);
    files.close(kTarget);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytesOf(lines)));
}

void copyLines(benchmark::State& state, LineKind kind) {
  FileTable files(host());
  for (auto _ : state) newsjuggle::copyNewsFile(files, kFileNames[kind], "TARGET.TXT");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytesOf(samples().lines[kind])));
}

// The same copy with both files in memory: what is left is the line
// handling, reported per line.
void copyLinesInMemory(benchmark::State& state, LineKind kind) {
  const std::vector<std::string>& lines = samples().lines[kind];
  std::string source;
  for (const std::string& line : lines) source += line + "\r\n";
  for (auto _ : state) {
    state.PauseTiming();
    newsjuggle::fuzzing::MemoryHost memory;
    memory.putFile("/SOURCE.TXT", source);
    FileTable files(memory);
    state.ResumeTiming();
    newsjuggle::copyNewsFile(files, "SOURCE.TXT", "TARGET.TXT");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}

#define LINE_KINDS(operation)                                                          \
  BENCHMARK_CAPTURE(operation, short, kShortLines)->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(operation, long, kLongLines)->Unit(benchmark::kMillisecond);   \
  BENCHMARK_CAPTURE(operation, mixed, kMixedLines)->Unit(benchmark::kMillisecond)

LINE_KINDS(readLines);
LINE_KINDS(writeLines);
LINE_KINDS(copyLines);
LINE_KINDS(copyLinesInMemory);

}  // namespace

// The sample files live in a scratch directory that is the working directory
// while the benchmarks run, so their names stay short DOS names.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::string scratch = (std::filesystem::temp_directory_path() / "newsjuggle-lines.XXXXXX").string();
  if (mkdtemp(scratch.data()) == nullptr || chdir(scratch.c_str()) != 0) {
    std::perror("scratch directory");
    return 1;
  }
  writeSampleFiles();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::current_path("/");
  std::filesystem::remove_all(scratch);
  return 0;
}

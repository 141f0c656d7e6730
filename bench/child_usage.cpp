// Runs a command once, its output sent to /dev/null, and prints what it
// cost, as the kernel counted it for the command and every process it waited
// for: the wall time, the user and system time (seconds), the page faults
// and the largest resident set (KiB).
//
//   child_usage PROGRAM [ARGUMENT...]
//
// The benchmark script runs each timed command through it, so that beside
// the wall time it sees the kernel's share and the start-up's page faults.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

double secondsOf(const timeval& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6; }

double secondsOf(const timespec& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: child_usage PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  timespec start{};
  timespec end{};
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t child = ::fork();
  if (child < 0) {
    std::perror("child_usage: fork");
    return 1;
  }
  if (child == 0) {
    int nothing = ::open("/dev/null", O_WRONLY);
    if (nothing < 0 || ::dup2(nothing, STDOUT_FILENO) < 0) {
      std::perror("child_usage: /dev/null");
      ::_exit(127);
    }
    ::close(nothing);
    ::execvp(argv[1], argv + 1);
    std::perror("child_usage: exec");
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) < 0) {
    std::perror("child_usage: wait4");
    return 1;
  }
  ::clock_gettime(CLOCK_MONOTONIC, &end);
  std::printf("%.9f %.6f %.6f %ld %ld\n", secondsOf(end) - secondsOf(start), secondsOf(usage.ru_utime),
              secondsOf(usage.ru_stime), usage.ru_minflt + usage.ru_majflt, usage.ru_maxrss);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "child_usage: %s did not succeed (status %d)\n", argv[1], status);
    return 1;
  }
  return 0;
}

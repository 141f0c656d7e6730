// A program of this machine for a display to start as its interpreter: run
// as `show_file /C TYPE name`, it shows a line of its own, then the file's
// bytes as they are.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  std::FILE* file = std::fopen(argv[3], "rb");
  if (file == nullptr) return 1;
  _setmode(_fileno(stdout), _O_BINARY);
  std::fputs("SHOWN BY THE PROGRAM\r\n", stdout);
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) std::putchar(c);
  std::fclose(file);
  return 0;
}

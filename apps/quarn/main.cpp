// quarn: the command-line host of the library.
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* kUsage =
    "usage: quarn <command> [arguments]\n"
    "\n"
    "commands:\n"
    "  --help       show this text\n"
    "  --version    print the library version\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(kUsage, stdout);
    return argc < 2 ? 2 : 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("quarn %s\n", QUARN_VERSION);
    return 0;
  }
  std::fprintf(stderr, "quarn: unknown command \"%s\"\n\n%s", argv[1], kUsage);
  return 2;
}

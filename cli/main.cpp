#include <cstdio>
#include <cstring>

// pixmora-cli: the imaging engine without windows. Commands are added as their
// imaging code lands.
namespace {
constexpr const char* kUsage =
    "usage: pixmora-cli COMMAND [ARGS...]\n"
    "       pixmora-cli COMMAND --help\n"
    "\n"
    "Commands:\n";
} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    std::fprintf(stderr, "pixmora-cli: unknown command '%s'\n", argv[1]);
    return 2;
}

// Writes the embedded English reference table from the same key list the program
// compiles, so the two can never disagree.
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: langref OUTPUT\n");
        return 2;
    }
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) return 1;
#define LANG_KEY(key, def) std::fprintf(f, "%-24s:string= '%s';\r\n", #key, def);
#include "../LanguageKeys.def"
#undef LANG_KEY
    std::fprintf(f, "%-24s:string= '%s';\r\n", "STR_Pattern_Collage", "Pattern Collage");
    return std::fclose(f) == 0 ? 0 : 1;
}

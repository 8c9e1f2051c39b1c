// The plain-build driver of a fuzz target: feeds every file of the folders (or files)
// named on the command line through LLVMFuzzerTestOneInput, then the same files cut
// short and with a few bytes changed, so that ctest runs each target's seeds and the
// nearby broken inputs under the sanitizers of the build. Deep runs use libFuzzer
// (fuzz/run) with the same target sources.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Feed(const std::vector<std::uint8_t>& bytes) {
    // A copy of exactly the input's size, so a read past its end shows under ASan.
    std::vector<std::uint8_t> exact(bytes);
    LLVMFuzzerTestOneInput(exact.empty() ? nullptr : exact.data(), exact.size());
}

// Prefixes and byte changes at places fixed by a small generator: the same inputs on
// every run.
int FeedVariants(const std::vector<std::uint8_t>& bytes) {
    int fed = 0;
    const std::size_t n = bytes.size();
    for (std::size_t cut : {n / 2, n * 3 / 4, n > 0 ? n - 1 : 0}) {
        if (cut >= n) continue;
        Feed({bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)});
        ++fed;
    }
    std::uint32_t state = 0x9E3779B9u ^ std::uint32_t(n);
    auto next = [&] {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        return state;
    };
    for (int i = 0; i < 24 && n > 0; ++i) {
        std::vector<std::uint8_t> changed = bytes;
        for (int k = 0; k < 1 + i % 3; ++k)
            changed[next() % n] = std::uint8_t(next());
        Feed(changed);
        ++fed;
    }
    return fed;
}

} // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const fs::path path(argv[i]);
        std::error_code ec;
        if (fs::is_directory(path, ec)) {
            for (const auto& entry : fs::recursive_directory_iterator(path, ec))
                if (entry.is_regular_file()) files.push_back(entry.path());
        } else if (fs::is_regular_file(path, ec)) {
            files.push_back(path);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "no seed files found: a target without seeds tests nothing\n");
        return 1;
    }
    std::sort(files.begin(), files.end());
    int inputs = 0;
    for (const fs::path& file : files) {
        const auto bytes = ReadFile(file);
        Feed(bytes);
        inputs += 1 + FeedVariants(bytes);
    }
    std::printf("replayed %zu seed files, %d inputs\n", files.size(), inputs);
    return 0;
}

// Fuzz target: unpacking a pack (zip archive) into a folder. Whatever the archive says,
// nothing may land outside the folder.
#include "AssetPacks.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path root = [] {
        const fs::path base =
            fs::temp_directory_path() / ("pixmora-fuzz-unzip-" + std::to_string(::getpid()));
        fs::create_directories(base / "pack");
        return base;
    }();
    const fs::path folder = root / "pack";
    std::vector<fs::path> targets;
    pixmora::UnpackArchive({data, size}, folder, "", -1, &targets);
    for (const fs::path& target : targets) {
        const fs::path relative = target.lexically_relative(folder);
        if (relative.empty() || *relative.begin() == "..") __builtin_trap();
    }
    // Only the pack folder may have received anything.
    for (const auto& entry : fs::directory_iterator(root))
        if (entry.path() != folder) __builtin_trap();
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    return 0;
}

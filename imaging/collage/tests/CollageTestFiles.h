#pragma once
// Photo files for the collage tests, written once into a folder of the test run.
#include "Bitmap32.h"
#include "ImageIO.h"

#include <filesystem>
#include <string>

namespace pixmora::test {

inline std::string CollageTestDir() {
    static const std::string dir = [] {
        auto d = std::filesystem::path(PIXMORA_TEST_OUTPUT_DIR) / "collage-files";
        std::filesystem::create_directories(d);
        return d.string();
    }();
    return dir;
}

// A w × h picture with a colour per quadrant, so position and turning show in pixels.
inline TBitmap32 QuadrantPicture(int w, int h, TColor32 alpha = 0xFF000000u) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const TColor32 c = x < w / 2 ? (y < h / 2 ? 0xFF0000u : 0x00FF00u)
                                         : (y < h / 2 ? 0x0000FFu : 0xFFFF00u);
            b.SetPixel(x, y, c | alpha);
        }
    return b;
}

// A PNG file of that picture named after its size.
inline std::string PhotoFile(int w, int h, const std::string& tag = "") {
    const std::string name =
        CollageTestDir() + "/p" + std::to_string(w) + "x" + std::to_string(h) + tag + ".png";
    if (!std::filesystem::exists(name)) SavePngFile(name, QuadrantPicture(w, h));
    return name;
}

inline std::string TextFile(const std::string& name, const std::string& content) {
    const std::string path = CollageTestDir() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
    return path;
}

} // namespace pixmora::test

// Curves presets: one text file per preset under sources/curves, each line a channel
// and its control points, turned into .gcv files by the curves model itself.
#include "Curves.h"
#include "Generators.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace assetgen {

// Files are sorted so the entry order does not depend on the directory listing order. A missing
// curves directory makes the iterator throw. Each file gets a fresh curves tool, so its channels
// never inherit points from the file before.
Entries CurvesPack(const std::string& sourceDir) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(sourceDir + "/curves"))
        if (e.path().extension() == ".txt") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    Entries entries;
    for (const fs::path& file : files) {
        pixmora::TgmCurvesTool tool(TBitmap32(1, 1));
        std::ifstream in(file);
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            // Text from '#' onwards is a comment; a line without a colon is accepted only when
            // blank.
            line.erase(std::min(line.find('#'), line.size()));
            auto colon = line.find(':');
            if (colon == std::string::npos) {
                if (line.find_first_not_of(" \t\r") != std::string::npos)
                    throw std::runtime_error(file.string() + ":" + std::to_string(lineNo) +
                                             ": no channel");
                continue;
            }
            std::string name = line.substr(0, colon);
            name.erase(0, name.find_first_not_of(" \t"));
            name.erase(name.find_last_not_of(" \t") + 1);
            static const char* const kChannels[] = {"value", "red", "green", "blue", "alpha"};
            // The channel's position in this list is the channel index passed to SetSmoothPoints:
            // value 0, red 1, green 2, blue 3, alpha 4.
            auto it = std::find(std::begin(kChannels), std::end(kChannels), name);
            if (it == std::end(kChannels))
                throw std::runtime_error(file.string() + ":" + std::to_string(lineNo) +
                                         ": unknown channel " + name);
            std::vector<pixmora::TCurvePoint> points;
            std::istringstream pts(line.substr(colon + 1));
            std::string token;
            while (pts >> token) {
                int x, y;
                // Points are whitespace-separated "x,y" tokens, both coordinates 0..255, e.g. "0,0
                // 128,150 255,255".
                if (std::sscanf(token.c_str(), "%d,%d", &x, &y) != 2 || x < 0 || x > 255 || y < 0 ||
                    y > 255)
                    throw std::runtime_error(file.string() + ":" + std::to_string(lineNo) +
                                             ": bad point " + token);
                points.push_back({x, y});
            }
            // The tool can still reject an accepted point list; the error names the file and line.
            if (!tool.SetSmoothPoints(int(it - std::begin(kChannels)), points))
                throw std::runtime_error(file.string() + ":" + std::to_string(lineNo) +
                                         ": bad curve");
        }
        // Stores the tool's serialized state under Adjustments/ with the text file's stem, e.g.
        // warm.txt becomes Adjustments/warm.gcv.
        entries.emplace_back("Adjustments/" + file.stem().string() + ".gcv", tool.SaveToBytes());
    }
    return entries;
}

} // namespace assetgen

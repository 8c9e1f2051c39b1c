#pragma once
// The pattern files of the program's pattern pack, and small pattern files built by hand.
#include "Resources.h"
#include "ZipReader.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pixmora::test {

struct PackPattern {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

inline std::vector<PackPattern> PackPatterns() {
    std::vector<PackPattern> out;
    auto archive = FindResource("QRX_PATTERNS", "bin");
    if (!archive) return out;
    ZipReader zip(*archive);
    for (std::size_t i = 0; i < zip.Count(); ++i) {
        const std::string name = zip.Name(i);
        if (name.size() < 5 || name.substr(name.size() - 5) != ".ppdf") continue;
        if (auto bytes = zip.Extract(i)) out.push_back({name, std::move(*bytes)});
    }
    return out;
}

// Little-endian 32-bit numbers, as a pattern file holds them.
struct Bytes {
    std::vector<std::uint8_t> b;
    Bytes& Raw(const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& I(std::int64_t v) {
        const auto u = std::uint32_t(std::int32_t(v));
        for (int k = 0; k < 4; ++k)
            b.push_back(std::uint8_t(u >> (8 * k)));
        return *this;
    }
    Bytes& Header(int count, int w = 400, int h = 400, int version = 1) {
        return Raw("FDPP").I(version).I(count).I(w).I(h);
    }
};

} // namespace pixmora::test

#include "ReversalFilm.h"

#include "Levels.h"
#include "ParallelRows.h"
#include "PixelKernels.h"
#include "PixelOps.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace pixmora {

namespace {

constexpr int kCacheBits = 16; // 512 KB a thread: in the second-level cache
constexpr std::uint32_t kFilled = 0x01000000u;
constexpr std::int64_t kRememberFrom = 1 << 18; // pixels
// Rows that go straight through the steps after a row where most colours were new.
constexpr int kDirectRows = 32;

// The low bits of each channel: nearby colours fall into nearby slots, so a region of a
// photo keeps its slots in the first-level cache.
inline std::uint32_t CacheSlot(TColor32 c) {
    return ((c >> 6) & 0xFC00u) | ((c >> 3) & 0x03E0u) | (c & 0x001Fu);
}

} // namespace

void TgmRFNDFilter::Execute(const TBitmap32& source, TBitmap32& dest) const {
    if (source.Empty()) return;
    // Every step up to the contrast maps each channel by its own value alone, so the
    // steps are run once over a ramp of the 256 levels and read back as one table per
    // channel.
    TBitmap32 ramp(256, 1);
    for (int i = 0; i < 256; ++i) {
        const int r = i == 0 ? 0 : std::max(0, 255 - ((255 - i) * 255) / i);
        const int s = i * (255 - i) / 255;
        const int g = ((255 - k1_) * i + k1_ * s) / 255;
        const int b = ((255 - k2_) * i + k2_ * s) / 255;
        ramp.SetPixel(i, 0, Color32(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)));
    }
    TgmLevelsTool levels{TBitmap32()};
    const struct {
        int channel, lowInput;
        double gamma;
        int highInput;
    } settings[] = {{hcRed, 50, 1.3, 255}, {hcGreen, 40, 1.2, 220}, {hcBlue, 25, 0.75, 150}};
    for (const auto& s : settings) {
        levels.SetChannel(s.channel);
        levels.SetLowInput(s.lowInput);
        levels.SetGamma(s.gamma);
        levels.SetHighInput(s.highInput);
    }
    levels.BuildLut(3);
    ApplyLut(levels.Lut(), ramp, ramp, chRGB);
    BrightnessShift(ramp, -5);
    Contrast(ramp, 20, chRGB);

    // The ramp's colours by level, per channel: as byte tables for whole rows, and as
    // pixels for single colours (a lookup keeps the other channels).
    std::array<TColor32, 256> red, green, blue;
    TgmGimpLut::Table redT, greenT, blueT;
    for (int i = 0; i < 256; ++i) {
        const TColor32 c = ramp.Pixel(i, 0);
        red[std::size_t(i)] = c & 0x00FF0000u;
        green[std::size_t(i)] = c & 0x0000FF00u;
        blue[std::size_t(i)] = c & 0x000000FFu;
        redT[std::size_t(i)] = RedComponent(c);
        greenT[std::size_t(i)] = GreenComponent(c);
        blueT[std::size_t(i)] = BlueComponent(c);
    }
    // Then the two saturation steps. The whole filter is a function of the source colour,
    // and photos repeat colours a lot nearby: each thread keeps the results of the colours
    // it met in a small direct-mapped cache, and only the others go through the steps,
    // packed together so the kernel still runs full vectors. Where most colours are new
    // (fine noise on each channel) the cache costs more than it saves, and the following
    // rows go straight through.
    if (dest.Width() != source.Width() || dest.Height() != source.Height())
        dest.SetSize(source.Width(), source.Height());
    // Built once: 8 MB that turn both saturation steps into a hue and two table reads.
    static const pixelkernels::HlsSaturationTwiceTable saturation(15);
    const int w = source.Width();
    // Small pictures do not repay clearing the memory.
    const bool remember = source.PixelCount() >= kRememberFrom;
    struct Scratch {
        // Entry: (colour | kFilled) << 32 | result; zero is empty.
        std::vector<std::uint64_t> cache;
        std::vector<TColor32> missed, colours;
        std::vector<int> at;
        int direct = 0; // rows left to go straight through
    };
    ParallelRows(
        source.Height(), w,
        [&] {
            Scratch s;
            if (remember) s.cache.resize(std::size_t(1) << kCacheBits);
            return s;
        },
        [&](int y, Scratch& scratch) {
            const TColor32* in = source.ScanLine(y);
            TColor32* out = dest.ScanLine(y);
            if (!remember || scratch.direct > 0) {
                if (remember) --scratch.direct;
                ApplyLutRow(redT, greenT, blueT, in, in, out, std::size_t(w));
                pixelkernels::SaturateHlsTwiceRow(saturation, out, out, w);
                return;
            }
            scratch.missed.resize(std::size_t(w));
            scratch.colours.resize(std::size_t(w));
            scratch.at.resize(std::size_t(w));
            std::uint64_t* cache = scratch.cache.data();
            TColor32* missed = scratch.missed.data();
            TColor32* colours = scratch.colours.data();
            int* at = scratch.at.data();
            // Without branches: every pixel takes its slot's result and is noted as missed;
            // only a miss advances the list, and its pixel is written again below.
            int misses = 0;
            for (int x = 0; x < w; ++x) {
                const TColor32 c = in[x];
                const std::uint64_t e = cache[CacheSlot(c)];
                missed[misses] = red[(c >> 16) & 255] | green[(c >> 8) & 255] | blue[c & 255];
                colours[misses] = c;
                at[misses] = x;
                out[x] = (c & 0xFF000000u) | std::uint32_t(e);
                misses += std::uint32_t(e >> 32) != ((c & 0x00FFFFFFu) | kFilled);
            }
            pixelkernels::SaturateHlsTwiceRow(saturation, missed, missed, misses);
            for (int i = 0; i < misses; ++i) {
                const TColor32 c = colours[i];
                out[at[i]] = (c & 0xFF000000u) | missed[i];
                cache[CacheSlot(c)] = std::uint64_t((c & 0x00FFFFFFu) | kFilled) << 32 | missed[i];
            }
            if (2 * misses > w) scratch.direct = kDirectRows;
        });
    dest.Changed();
}

} // namespace pixmora

/*
 * Loads pictures at a reduced size. For JPEG, the file bytes are read once and the size and EXIF
 * orientation come from the markers. The decoder is then asked for the target in stored
 * orientation, the result is turned upright, and AreaReduce brings it to the exact target if the
 * decoder's size differs. PNG and BMP are loaded whole and then area-reduced. AreaReduce averages
 * each output pixel over the exact source area it covers, using integer overlap weights from
 * MakeWeights and weighting colour by alpha.
 */
#include "ReducedRead.h"

#include "ImageIO.h"

#include <QFile>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <new>
#include <vector>

namespace pixmora {

TPictureSize FitSize(int width, int height, int boxWidth, int boxHeight) {
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) return {};
    // The smaller ratio makes the picture fit both sides: 4000×3000 in an 800×800 box scales by
    // 0.2 to 800×600. Each side is at least 1, and any non-positive input gives a
    // value-initialised size.
    const double scale = std::min(double(boxWidth) / width, double(boxHeight) / height);
    return {std::max(1, int(std::lround(width * scale))),
            std::max(1, int(std::lround(height * scale)))};
}

namespace {

// The source pixels an output pixel covers along one axis, with their overlaps in
// units where a source pixel is `dst` long and an output pixel `src` long.
struct AxisWeights {
    // first is the first source index an output pixel touches, and count is how many it touches.
    std::vector<int> first, count;
    std::vector<std::uint32_t> weight; // count[i] entries from offset[i]
    std::vector<int> offset;
};

// Output pixel i spans [i·src, (i+1)·src) and source pixel x spans [x·dst, (x+1)·dst); the weight
// is their overlap, so each output's weights sum to src. Example with src 5 and dst 2: output 0
// takes pixels 0, 1, 2 with weights 2, 2, 1; output 1 takes 2, 3, 4 with 1, 2, 2.
AxisWeights MakeWeights(int src, int dst) {
    AxisWeights w;
    w.first.resize(std::size_t(dst));
    w.count.resize(std::size_t(dst));
    w.offset.resize(std::size_t(dst));
    for (int i = 0; i < dst; ++i) {
        const std::int64_t lo = std::int64_t(i) * src, hi = std::int64_t(i + 1) * src;
        // x1 rounds up so that a partly covered last source pixel is included. The products are
        // 64-bit so they cannot overflow int.
        const int x0 = int(lo / dst), x1 = int((hi + dst - 1) / dst);
        w.first[std::size_t(i)] = x0;
        w.count[std::size_t(i)] = x1 - x0;
        w.offset[std::size_t(i)] = int(w.weight.size());
        for (int x = x0; x < x1; ++x) {
            const std::int64_t a = std::max(lo, std::int64_t(x) * dst),
                               b = std::min(hi, std::int64_t(x + 1) * dst);
            w.weight.push_back(std::uint32_t(b - a));
        }
    }
    return w;
}

struct Sums {
    std::uint64_t a = 0, r = 0, g = 0, b = 0;
};

} // namespace

TBitmap32 AreaReduce(const TBitmap32& src, int width, int height) {
    TBitmap32 out;
    if (src.Empty() || width <= 0 || height <= 0) return out;
    const int sw = src.Width(), sh = src.Height();
    out.SetSize(width, height);
    const AxisWeights wx = MakeWeights(sw, width), wy = MakeWeights(sh, height);
    // The x weights sum to sw and the y weights to sh, so every output pixel's weights total
    // sw·sh, the divisor of the alpha mean.
    const std::uint64_t total = std::uint64_t(sw) * std::uint64_t(sh);

    // Alpha-weighted sums of one source row for every output column; the last row is
    // kept because neighbouring output rows share their boundary row.
    std::vector<Sums> rowSums(static_cast<std::size_t>(width)),
        acc(static_cast<std::size_t>(width));
    int cachedRow = -1;
    const auto sumRow = [&](int y) {
        const TColor32* line = src.ScanLine(y);
        for (int X = 0; X < width; ++X) {
            Sums s;
            const int x0 = wx.first[std::size_t(X)], n = wx.count[std::size_t(X)];
            const std::uint32_t* w = wx.weight.data() + wx.offset[std::size_t(X)];
            for (int k = 0; k < n; ++k) {
                const TColor32 c = line[x0 + k];
                // Each weight is multiplied by the source alpha, so a fully transparent pixel adds
                // nothing to the colour.
                const std::uint64_t wa = std::uint64_t(w[k]) * (c >> 24);
                s.a += wa;
                s.r += wa * ((c >> 16) & 0xFF);
                s.g += wa * ((c >> 8) & 0xFF);
                s.b += wa * (c & 0xFF);
            }
            rowSums[std::size_t(X)] = s;
        }
        cachedRow = y;
    };
    for (int Y = 0; Y < height; ++Y) {
        std::fill(acc.begin(), acc.end(), Sums{});
        const int y0 = wy.first[std::size_t(Y)], n = wy.count[std::size_t(Y)];
        const std::uint32_t* w = wy.weight.data() + wy.offset[std::size_t(Y)];
        for (int k = 0; k < n; ++k) {
            // Rows are taken in rising order, so only the row just summed can be reused. With 5
            // rows reduced to 2, row 2 is summed once and serves both outputs.
            if (cachedRow != y0 + k) sumRow(y0 + k);
            for (int X = 0; X < width; ++X) {
                Sums& d = acc[std::size_t(X)];
                const Sums& s = rowSums[std::size_t(X)];
                d.a += w[k] * s.a;
                d.r += w[k] * s.r;
                d.g += w[k] * s.g;
                d.b += w[k] * s.b;
            }
        }
        TColor32* line = out.ScanLine(Y);
        for (int X = 0; X < width; ++X) {
            const Sums& s = acc[std::size_t(X)];
            // When no covered pixel has any alpha, the result is 0, which is fully transparent
            // black.
            if (s.a == 0) {
                line[X] = 0;
                continue;
            }
            // Adding half the divisor rounds to the nearest value.
            const auto mean = [&](std::uint64_t v) { return TColor32((v + s.a / 2) / s.a); };
            // Example: if all covered pixels are opaque, s.a = 255·total and alpha is 255; if half
            // of them are transparent, with equal weights, alpha is 128.
            line[X] = TColor32((s.a + total / 2) / total) << 24 | mean(s.r) << 16 | mean(s.g) << 8 |
                      mean(s.b);
        }
    }
    return out;
}

int JpegExifOrientation(std::span<const std::uint8_t> bytes) {
    const std::size_t n = bytes.size();
    // Anything that does not start with FF D8, or has no usable orientation, gives 1, the value
    // for no change.
    if (n < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return 1;
    std::size_t pos = 2;
    // Marker segments are walked from after the start marker. Each length counts its own two bytes
    // but not the marker.
    while (pos + 4 <= n && bytes[pos] == 0xFF) {
        const std::uint8_t marker = bytes[pos + 1];
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) break; // the picture data starts
        const std::size_t len = std::size_t(bytes[pos + 2]) << 8 | bytes[pos + 3];
        if (len < 2 || pos + 2 + len > n) break;
        const std::uint8_t* seg = bytes.data() + pos + 4;
        const std::size_t segLen = len - 2;
        // Only the first APP1 segment with the Exif header is read, and the function returns from
        // it whatever it finds.
        if (marker == 0xE1 && segLen >= 14 && std::equal(seg, seg + 6, "Exif\0\0")) {
            const std::uint8_t* t = seg + 6;
            const std::size_t tl = segLen - 6;
            // The TIFF header starts with II for little-endian or MM for big-endian. The offset of
            // the first directory is at byte 4, counted from this header.
            const bool le = t[0] == 'I' && t[1] == 'I';
            if (!le && !(t[0] == 'M' && t[1] == 'M')) return 1;
            const auto u16 = [&](std::size_t o) -> std::uint32_t {
                return le ? (t[o] | t[o + 1] << 8) : (t[o] << 8 | t[o + 1]);
            };
            const auto u32 = [&](std::size_t o) -> std::uint32_t {
                return le ? (u16(o) | u16(o + 2) << 16) : (u16(o) << 16 | u16(o + 2));
            };
            const std::size_t ifd = u32(4);
            if (ifd + 2 > tl) return 1;
            const std::size_t count = u16(ifd);
            // Entries are 12 bytes: tag, type, count and value. Tag 0x0112 is Orientation and type
            // 3 is a 16-bit short, whose value sits in the first two bytes of the value field.
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t e = ifd + 2 + 12 * i;
                if (e + 12 > tl) break;
                if (u16(e) == 0x0112 && u16(e + 2) == 3) {
                    const int o = int(u16(e + 8));
                    return o >= 1 && o <= 8 ? o : 1;
                }
            }
            return 1;
        }
        pos += 2 + len;
    }
    return 1;
}

TBitmap32 RotateClockwise(const TBitmap32& image) {
    const int w = image.Width(), h = image.Height();
    TBitmap32 out(h, w);
    for (int y = 0; y < h; ++y) {
        const TColor32* src = image.ScanLine(y);
        for (int x = 0; x < w; ++x)
            out.SetPixel(h - 1 - y, x, src[x]);
    }
    // The drawing settings are copied so that the turned bitmap draws like the source.
    out.SetDrawMode(image.DrawMode());
    out.SetCombineMode(image.CombineMode());
    out.SetMasterAlpha(image.MasterAlpha());
    out.SetResampler(image.Resampler());
    return out;
}

void ApplyExifOrientation(TBitmap32& image, int orientation) {
    // Mirror and flip first, then the quarter turn: 5 is the transposed picture, 7
    // the transverse one, 8 the quarter turn counter-clockwise.
    const bool mirror =
        orientation == 2 || orientation == 3 || orientation == 7 || orientation == 8;
    const bool flip = orientation == 3 || orientation == 4 || orientation == 5 || orientation == 8;
    const bool turn = orientation >= 5 && orientation <= 8;
    // Orientation 1 and any value outside 1..8 set none of the three flags, so the image stays as
    // it is. 6 is the quarter turn alone, and 3 is the half turn done as mirror plus flip.
    if (mirror)
        for (int y = 0; y < image.Height(); ++y)
            std::reverse(image.ScanLine(y), image.ScanLine(y) + image.Width());
    if (flip)
        for (int y = 0; y < image.Height() / 2; ++y)
            std::swap_ranges(image.ScanLine(y), image.ScanLine(y) + image.Width(),
                             image.ScanLine(image.Height() - 1 - y));
    if (turn) image = RotateClockwise(image);
}

namespace {

std::string LowerExtensionOf(const std::string& fileName) {
    // The extension includes the dot and is lower-cased. A dot before the last '/' belongs to a
    // directory and gives an empty string.
    const auto dot = fileName.find_last_of('.');
    const auto slash = fileName.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = fileName.substr(dot);
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

TPictureSize ClampTarget(TPictureSize t, int width, int height) {
    // The target is never larger than the source and never below 1, so loads only reduce.
    return {std::clamp(t.width, 1, width), std::clamp(t.height, 1, height)};
}

std::unique_ptr<TBitmap32> LoadReducedJpeg(const std::string& fileName, const TTargetSize& target,
                                           TPictureSize* uprightSize) {
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    // The whole file is read into memory and bytes only views it, so data must outlive every use
    // of bytes.
    const QByteArray data = file.readAll();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(data.data()),
                                              std::size_t(data.size()));
    int sw = 0, sh = 0;
    if (!ReadJpegSize(bytes, sw, sh) || !ImageSizeAllowed(std::uint64_t(sw), std::uint64_t(sh)))
        return nullptr;
    const int orientation = JpegExifOrientation(bytes);
    // Orientations 5 to 8 store the picture turned a quarter, so the upright width is the stored
    // height.
    const bool turned = orientation >= 5;
    const int uw = turned ? sh : sw, uh = turned ? sw : sh;
    // uprightSize is written before decoding, so it is set even when decoding fails afterwards.
    if (uprightSize) *uprightSize = {uw, uh};
    // An empty target callback means the full upright size.
    const TPictureSize t = ClampTarget(target ? target(uw, uh) : TPictureSize{uw, uh}, uw, uh);
    // The decoder works on the stored picture, so for a turned picture the target sides are
    // swapped.
    auto bitmap = turned ? LoadJpegMemoryReduced(bytes, t.height, t.width)
                         : LoadJpegMemoryReduced(bytes, t.width, t.height);
    if (!bitmap) return nullptr;
    ApplyExifOrientation(*bitmap, orientation);
    // AreaReduce runs only when the decoded and turned bitmap misses the target size.
    if (bitmap->Width() != t.width || bitmap->Height() != t.height)
        *bitmap = AreaReduce(*bitmap, t.width, t.height);
    return bitmap;
}

} // namespace

std::unique_ptr<TBitmap32> LoadReducedPicture(const std::string& fileName,
                                              const TTargetSize& target,
                                              TPictureSize* uprightSize) {
    try {
        const std::string ext = LowerExtensionOf(fileName);
        if (ext == ".jpg" || ext == ".jpeg") return LoadReducedJpeg(fileName, target, uprightSize);
        // Only .jpg, .jpeg, .png and .bmp are accepted; any other extension gives null.
        if (ext != ".png" && ext != ".bmp") return nullptr;
        auto bitmap = LoadImageByExtension(fileName);
        if (!bitmap || bitmap->Empty()) return nullptr;
        const int w = bitmap->Width(), h = bitmap->Height();
        // No EXIF is read on this path, so the upright size is the loaded size.
        if (uprightSize) *uprightSize = {w, h};
        const TPictureSize t = ClampTarget(target ? target(w, h) : TPictureSize{w, h}, w, h);
        if (t.width != w || t.height != h) *bitmap = AreaReduce(*bitmap, t.width, t.height);
        return bitmap;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace pixmora

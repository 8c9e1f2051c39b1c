/*
 * Implements a curves adjustment: each channel has a 256-entry table, built either from control
 * points by a spline or drawn freehand. TgmCurves holds the control-point slots, the tables and a
 * curve type for each channel. CalculateCurve rebuilds a table from its points through PlotCurve,
 * and LutFunc chains a colour channel's table with the table at index 0. TgmCurvesTool owns one
 * TgmCurves: the MakeLut family turns it into a TgmGimpLut that Execute applies to the source
 * bitmap. It also reads and writes a fixed binary layout, edits points through a MouseDown,
 * MouseMove, MouseUp sequence, and draws the graph and range bars from the same tables.
 */
#include "Curves.h"

#include "DebugLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <iterator>

namespace pixmora {

namespace {

constexpr char kIdentifier[] = "VedadivaRuvav Curves";
// The header is one length byte, the identifier bytes, zero padding up to offset 256, then a
// little-endian version int, for 260 bytes in all.
constexpr std::size_t kIdentifierLength = sizeof(kIdentifier) - 1; // 20
constexpr std::size_t kHeaderSize = 260;
const char kHeaderError[] = "because the file header data is not correct.";
const char kVersionError[] = "because the file version is higher than this program supports.";

std::uint8_t ClampByte(double v) {
    return std::uint8_t(std::clamp(v, 0.0, 255.0));
}
// Takes 64 bits so that any int32 read from a file can be limited without overflow.
int ClampLevel(std::int64_t v) {
    return int(std::clamp<std::int64_t>(v, 0, 255));
}

using Matrix = std::array<std::array<double, 4>, 4>;

// Ordinary 4×4 product c = a·b; PlotCurve uses it to form its forward-difference matrix.
Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix c{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[i][k] * b[k][j];
            c[i][j] = sum;
        }
    return c;
}

// Sequential little-endian reader that stops at the end of the data.
class Reader {
public:
    Reader(std::span<const std::uint8_t> data, std::size_t pos) : data_(data), pos_(pos) {}
    // On short data the read position does not move, so every later read fails as well.
    bool Byte(std::uint8_t& v) {
        if (pos_ + 1 > data_.size()) return false;
        v = data_[pos_++];
        return true;
    }
    bool Int(std::int32_t& v) {
        if (pos_ + 4 > data_.size()) return false;
        // Assembles the value least significant byte first in unsigned arithmetic, then converts
        // to a signed value; bytes FF FF FF FF read as -1.
        std::uint32_t u = std::uint32_t(data_[pos_]) | std::uint32_t(data_[pos_ + 1]) << 8 |
                          std::uint32_t(data_[pos_ + 2]) << 16 |
                          std::uint32_t(data_[pos_ + 3]) << 24;
        pos_ += 4;
        v = std::int32_t(u);
        return true;
    }

private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_;
};

// Writes v in the same little-endian order that Reader::Int reads.
void PutInt(std::vector<std::uint8_t>& out, std::int32_t v) {
    const auto u = std::uint32_t(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(u >> (8 * i)));
}

// Plain one-pixel line, both ends included.
void DrawLine(TBitmap32& b, int x0, int y0, int x1, int y1, TColor32 c) {
    // Bresenham's line with a combined error term; pixels outside the bitmap are skipped one by
    // one, so a line may start or end off the bitmap.
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (x0 >= 0 && y0 >= 0 && x0 < b.Width() && y0 < b.Height()) b.SetPixel(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

std::string FileNameOf(const std::string& path) {
    // Accepts both slash kinds as separators; a path with neither is returned whole.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// ---- TgmCurves ----------------------------------------------------------------------

void TgmCurves::Init() {
    // Every channel gets the identity table, the two end points and the smooth type.
    for (int ch = 0; ch < kChannels; ++ch) {
        ChannelReset(ch);
        CurveType[ch] = ctSmooth;
    }
}

void TgmCurves::ChannelReset(int channel) {
    if (channel < 0 || channel >= kChannels) return;
    // The identity table makes the channel a no-op until it is edited.
    for (int i = 0; i < 256; ++i)
        Curve[channel][i] = std::uint8_t(i);
    // Every slot is cleared, then the first slot gets (0,0) and the last gets (255,255), so a
    // reset smooth curve has exactly two points.
    Points[channel].fill(TCurvePoint{});
    Points[channel][0] = {0, 0};
    Points[channel][kSlots - 1] = {255, 255};
}

void TgmCurves::CalculateCurve(int channel) {
    // Freehand channels keep their drawn table; only smooth channels are rebuilt from points.
    if (channel < 0 || channel >= kChannels || CurveType[channel] != ctSmooth) return;
    auto& curve = Curve[channel];
    const auto& points = Points[channel];
    int p[kSlots];
    int n = 0;
    // Collects the indexes of the slots in use, in slot order; the segments below join them in
    // that order.
    for (int i = 0; i < kSlots; ++i)
        if (!points[i].Empty()) p[n++] = i;
    if (n == 0) return;

    // Points read from a file may lie outside 0..255: they are limited like the
    // spline's own samples so no index leaves the table.
    const TCurvePoint& first = points[p[0]];
    const TCurvePoint& last = points[p[n - 1]];
    // Entries left of the first point and right of the last are flat at that point's level; the
    // PlotCurve output can overwrite the shared end entries.
    for (int i = 0; i < std::min(first.x, 256); ++i)
        curve[i] = std::uint8_t(ClampLevel(first.y));
    for (int i = std::max(last.x, 0); i <= 255; ++i)
        curve[i] = std::uint8_t(ClampLevel(last.y));

    // Each segment from p[i] to p[i+1] is drawn using its outer neighbours, and a missing
    // neighbour at either end is the end point itself. With only the two default points, n = 2
    // gives one segment with p1 = p[0] and p4 = p[1].
    for (int i = 0; i < n - 1; ++i) {
        const int p1 = p[i == 0 ? 0 : i - 1];
        const int p4 = p[i == n - 2 ? n - 1 : i + 2];
        PlotCurve(channel, points[p1], points[p[i]], points[p[i + 1]], points[p4]);
    }
    // Control points are met exactly.
    for (int i = 0; i < n; ++i) {
        const TCurvePoint& pt = points[p[i]];
        // Spline samples are rounded, so the exact control levels are written last; pt.x is not
        // below 0 here because slot points come from clamped input or from a file.
        if (pt.x <= 255) curve[pt.x] = std::uint8_t(ClampLevel(pt.y));
    }
}

void TgmCurves::PlotCurve(int channel, const TCurvePoint& p1, const TCurvePoint& p2,
                          const TCurvePoint& p3, const TCurvePoint& p4) {
    auto& curve = Curve[channel];
    const Matrix geometry = {{{double(p1.x), double(p1.y), 0, 0},
                              {double(p2.x), double(p2.y), 0, 0},
                              {double(p3.x), double(p3.y), 0, 0},
                              {double(p4.x), double(p4.y), 0, 0}}};
    // This is the Catmull-Rom basis: at t = 0 the segment passes through p2 and at t = 1 through
    // p3.
    const Matrix basis = {{{-0.5, 1.5, -1.5, 0.5},
                           {1.0, -2.5, 2.0, -0.5},
                           {-0.5, 0.0, 0.5, 0.0},
                           {0.0, 1.0, 0.0, 0.0}}};
    const double d = 0.001;
    const double d2 = d * d;
    const double d3 = d * d * d;
    // Forward differences for a cubic sampled at step d, so the 1000 steps below advance t from 0
    // to 1 using additions only.
    const Matrix deltas = {
        {{0, 0, 0, 1}, {d3, d2, d, 0}, {6 * d3, 2 * d2, 0, 0}, {6 * d3, 0, 0, 0}}};
    // In the result, row 0 holds the start value and rows 1 to 3 hold the first, second and third
    // differences; column 0 is x and column 1 is y.
    const Matrix forward = Multiply(deltas, Multiply(basis, geometry));

    double x = forward[0][0], dx = forward[1][0], dx2 = forward[2][0];
    const double dx3 = forward[3][0];
    double y = forward[0][1], dy = forward[1][1], dy2 = forward[2][1];
    const double dy3 = forward[3][1];

    // Rounds and clamps each sample, so x is always a valid table index even when neighbour points
    // pull the spline outside 0..255.
    auto level = [](double v) { return int(std::clamp(RoundTiesEven(v), 0.0, 255.0)); };
    int lastx = level(x), lasty = level(y);
    curve[lastx] = std::uint8_t(lasty);
    for (int i = 0; i < 1000; ++i) {
        x += dx;
        dx += dx2;
        dx2 += dx3;
        y += dy;
        dy += dy2;
        dy2 += dy3;
        const int newx = level(x), newy = level(y);
        // Writes only when the rounded sample changes, so each table entry keeps the last distinct
        // y that reached it.
        if (newx != lastx || newy != lasty) curve[newx] = std::uint8_t(newy);
        lastx = newx;
        lasty = newy;
    }
}

double TgmCurves::LutFunc(int nChannels, int channel, double value) const {
    // For tables of three or more channels, channel c first passes through Curve[c+1] and then
    // Curve[0]; j falls by c+1 each pass. For channel 0 of an RGB table, j goes 1, 0, -1.
    int j = nChannels > 2 ? channel + 1 : channel;
    double v = value;
    while (j >= 0) {
        // In a four-channel table, channel 3 goes through Curve[4] and stops here, so it skips the
        // Curve[0] pass.
        if (j == 0 && (nChannels == 2 || nChannels == 4) && channel == nChannels - 1)
            return v; // the alpha channel of a grey-alpha or RGBA table
        if (j >= kChannels) return v;
        const auto& curve = Curve[j];
        if (v < 0) {
            v = curve[0] / 255.0;
        } else if (v >= 1) {
            v = curve[255] / 255.0;
        } else {
            // Linear interpolation between neighbouring entries: v = 0.5 gives k = 127 and f =
            // 0.5, the mean of curve[127] and curve[128]. Since v < 1, ki + 1 is at most 255.
            const double k = std::floor(v * 255.0);
            const double f = v * 255.0 - k;
            const int ki = int(k);
            v = ((1 - f) * curve[ki] + f * curve[ki + 1]) / 255.0;
        }
        j -= channel + 1;
    }
    return v;
}

// ---- TgmCurvesTool ---------------------------------------------------------------------

TgmCurvesTool::TgmCurvesTool(const TBitmap32& source) : source_(source) {}

void TgmCurvesTool::SetChannel(int channel) {
    if (channel >= 0 && channel < TgmCurves::kChannels) channel_ = channel;
}

TgmGimpHistogram& TgmCurvesTool::Histogram() {
    // Until this first call the histogram and its view are empty; DrawGraph reaches it through
    // here.
    if (!histogramReady_) {
        // Counting a large photo costs a pass over it; the effects never look at the
        // histogram, so it is counted when the dialog first asks.
        histogram_.Compute(source_);
        histogram_.SetHistogramScale(histogramScale_);
        histogram_.DrawView(viewChannel_);
        histogramReady_ = true;
    }
    return histogram_;
}

void TgmCurvesTool::SetCurveType(int type) {
    if (type == curveType_) return;
    curveType_ = type;
    // curveType_ is the tool's setting, while CurveType holds one value per channel; only the
    // current channel changes.
    if (curves_.CurveType[channel_] == type) return;
    curves_.CurveType[channel_] = type;
    if (type == TgmCurves::ctSmooth) {
        // When a curve turns smooth, its current table is sampled into slots 0, 2, …, 16 at x = 0,
        // 32, …, 255 (256 clamps to 255). The odd slots keep whatever they held.
        for (int i = 0; i <= 8; ++i) {
            const int x = std::clamp(32 * i, 0, 255);
            curves_.Points[channel_][2 * i] = {x, curves_.Curve[channel_][x]};
        }
    }
    curves_.CalculateCurve(channel_);
}

void TgmCurvesTool::SetHistogramScale(int scale) {
    if (scale == histogramScale_) return;
    histogramScale_ = scale;
    // The histogram shows the current channel from now on; if it has not been counted yet, the
    // first Histogram call draws this channel.
    viewChannel_ = channel_;
    if (histogramReady_) {
        histogram_.SetHistogramScale(scale);
        histogram_.DrawView(channel_);
    }
}

void TgmCurvesTool::ResetChannel() {
    curves_.ChannelReset(channel_);
    // Dropping the grab makes the next MouseMove do nothing until MouseDown.
    grabPoint_ = -1;
}

void TgmCurvesTool::ResetAllChannels() {
    for (int ch = 0; ch < TgmCurves::kChannels; ++ch)
        curves_.ChannelReset(ch);
    grabPoint_ = -1;
}

void TgmCurvesTool::MakeLut(int nChannels, TgmGimpLut& lut) const {
    // Each output channel c is sampled at j/255 through LutFunc, scaled back to 0..255, rounded
    // and clamped.
    lut.Resize(nChannels);
    for (int c = 0; c < lut.NChannels; ++c)
        for (int j = 0; j < 256; ++j)
            lut.Luts[c][j] =
                ClampByte(RoundTiesEven(curves_.LutFunc(nChannels, c, j / 255.0) * 255.0 + 0.5));
}

void TgmCurvesTool::BuildLut(int nChannels) {
    MakeLut(nChannels, lut_);
}

void TgmCurvesTool::Execute(TBitmap32& dest, TChannelSet channels) {
    // Always a three-channel table, whatever NChannels lut_ held before; the channel set passed in
    // chooses which channels ApplyLut writes.
    BuildLut(3);
    ApplyLut(lut_, source_, dest, channels);
}

// ---- Curves file ----------------------------------------------------------------------

bool TgmCurvesTool::LoadFromFile(const std::string& path) {
    std::error_code ec;
    // The error_code form keeps a missing or unreadable path from throwing; such a path returns
    // false and leaves errorMessage_ unchanged.
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        DebugLog("Cannot read the curves file " + path);
        return false;
    }
    const std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
    return Read(data, FileNameOf(path), true);
}

bool TgmCurvesTool::LoadFromStream(std::istream& stream) {
    stream.clear();
    // Reads from the start of the stream whatever its position, after clearing any earlier eof or
    // fail state.
    stream.seekg(0);
    const std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(stream),
                                         std::istreambuf_iterator<char>()};
    return Read(data, std::string(), false);
}

bool TgmCurvesTool::LoadFromMemory(std::span<const std::uint8_t> data) {
    return Read(data, std::string(), false);
}

bool TgmCurvesTool::Read(std::span<const std::uint8_t> data, const std::string& fileName,
                         bool fromFile) {
    auto fail = [&](const char* reason) {
        if (fromFile) {
            // File errors name the file; errors from memory or streams are logged instead.
            errorMessage_ = "Cannot open the file \"" + fileName + "\",\n\r" + reason;
        } else {
            errorMessage_ = reason;
            DebugLog(errorMessage_);
        }
        return false;
    };
    // A file too short to hold the header has no valid header either.
    if (data.size() < kHeaderSize || data[0] != kIdentifierLength ||
        std::memcmp(data.data() + 1, kIdentifier, kIdentifierLength) != 0)
        return fail(kHeaderError);
    std::int32_t version = 0;
    // The header check above guarantees at least 260 bytes, so the version at offset 256 is always
    // read.
    Reader(data, 256).Int(version);
    if (version >= 2) return fail(kVersionError);

    // Data that ends early stops the read at that point but still returns true; everything read up
    // to there stays.
    Reader in(data, kHeaderSize);
    // The table block follows the reading tool's current table.
    for (int c = 0; c < lut_.NChannels; ++c)
        for (int i = 0; i < 256; ++i)
            if (!in.Byte(lut_.Luts[c][i])) return true;
    for (int ch = 0; ch < TgmCurves::kChannels; ++ch)
        if (!in.Int(curves_.CurveType[ch])) return true;
    for (int ch = 0; ch < TgmCurves::kChannels; ++ch)
        for (int s = 0; s < TgmCurves::kSlots; ++s) {
            if (!in.Int(curves_.Points[ch][s].x)) return true;
            if (!in.Int(curves_.Points[ch][s].y)) return true;
        }
    for (int ch = 0; ch < TgmCurves::kChannels; ++ch)
        for (int i = 0; i < 256; ++i)
            if (!in.Byte(curves_.Curve[ch][i])) return true;
    std::int32_t channel = 0, scale = 0, type = 0;
    if (!in.Int(channel)) return true;
    // A channel outside 0..4 would address tables that do not exist; it is ignored.
    SetChannel(channel);
    if (!in.Int(scale)) return true;
    // Only the low byte of the stored scale is used.
    SetHistogramScale(scale & 0xFF);
    if (!in.Int(type)) return true;
    // Runs after the channel is set, so a change of type reseeds that channel's points from its
    // table.
    SetCurveType(type);
    return true;
}

bool TgmCurvesTool::SetSmoothPoints(int channel, std::span<const TCurvePoint> points) {
    if (channel < 0 || channel >= TgmCurves::kChannels || points.empty() ||
        points.size() > std::size_t(TgmCurves::kSlots))
        return false;
    std::vector<TCurvePoint> sorted;
    for (TCurvePoint p : points)
        sorted.push_back({ClampLevel(p.x), ClampLevel(p.y)});
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TCurvePoint& a, const TCurvePoint& b) { return a.x < b.x; });
    bool natural = true;
    for (std::size_t i = 1; i < sorted.size(); ++i)
        if ((sorted[i].x + 8) / 16 == (sorted[i - 1].x + 8) / 16) natural = false;
    auto& slots = curves_.Points[channel];
    slots.fill(TCurvePoint{});
    for (std::size_t i = 0; i < sorted.size(); ++i)
        slots[natural ? std::size_t((sorted[i].x + 8) / 16) : i] = sorted[i];
    curves_.CurveType[channel] = TgmCurves::ctSmooth;
    curves_.CalculateCurve(channel);
    return true;
}

bool TgmCurvesTool::SetFreeCurve(int channel, std::span<const std::uint8_t, 256> table) {
    if (channel < 0 || channel >= TgmCurves::kChannels) return false;
    // The table is used exactly as given; the channel's points are left as they are.
    curves_.CurveType[channel] = TgmCurves::ctFree;
    std::copy(table.begin(), table.end(), curves_.Curve[channel].begin());
    return true;
}

std::vector<std::uint8_t> TgmCurvesTool::SaveToBytes() const {
    std::vector<std::uint8_t> out;
    out.reserve(kFileSize);
    out.push_back(std::uint8_t(kIdentifierLength));
    out.insert(out.end(), kIdentifier, kIdentifier + kIdentifierLength);
    // Pads the length byte and identifier with zeros up to the version offset, giving the 260-byte
    // header that Read checks.
    out.resize(256, 0);
    PutInt(out, kFileVersion);
    TgmGimpLut lut;
    // The stored table block always has three tables; Read reads as many tables as its own lut_
    // has.
    MakeLut(3, lut);
    for (const auto& table : lut.Luts)
        out.insert(out.end(), table.begin(), table.end());
    for (std::int32_t type : curves_.CurveType)
        PutInt(out, type);
    for (const auto& slots : curves_.Points)
        for (const TCurvePoint& p : slots) {
            PutInt(out, p.x);
            PutInt(out, p.y);
        }
    for (const auto& curve : curves_.Curve)
        out.insert(out.end(), curve.begin(), curve.end());
    PutInt(out, channel_);
    PutInt(out, histogramScale_);
    PutInt(out, curveType_);
    return out;
}

bool TgmCurvesTool::SaveToFile(const std::string& path) const {
    const std::vector<std::uint8_t> bytes = SaveToBytes();
    // Written next to the target and renamed over it, so a failed write keeps the old file.
    const std::string temp = path + ".tmp";
    {
        // The stream is closed at the end of this block, before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    // std::filesystem::rename replaces an existing target.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

// ---- The graph --------------------------------------------------------------------------

int TgmCurvesTool::ClosestSlot(int x) const {
    const auto& points = curves_.Points[channel_];
    // The nearest point in use wins, and on a tie the lower slot wins because the comparison is
    // strict.
    int best = -1, distance = 0;
    for (int s = 0; s < TgmCurves::kSlots; ++s) {
        if (points[s].Empty()) continue;
        const int d = std::abs(x - points[s].x);
        if (best < 0 || d < distance) {
            best = s;
            distance = d;
        }
    }
    // When no point lies within 8 levels, the natural slot is used. With one point at x = 100 in
    // slot 6, x = 105 gives slot 6, while x = 120 gives (120+8)/16 = slot 8.
    if (best < 0 || distance > 8) return (x + 8) / 16;
    return best;
}

bool TgmCurvesTool::SlotUnderIsEmpty(int x) const {
    return curves_.Points[channel_][ClosestSlot(std::clamp(x, 0, 255))].Empty();
}

void TgmCurvesTool::MouseDown(int x, int y) {
    x = std::clamp(x, 0, 255);
    // y is a graph row, so row 0 is level 255; every stored level below is 255 - y.
    y = std::clamp(y, 0, 255);
    if (curves_.CurveType[channel_] == TgmCurves::ctSmooth) {
        auto& points = curves_.Points[channel_];
        const int slot = ClosestSlot(x);
        // Records the x of the nearest points to the left and right, or -1 and 256 if there are
        // none; MouseMove keeps the dragged point strictly between them.
        leftmost_ = -1;
        for (int s = slot - 1; s >= 0; --s)
            if (!points[s].Empty()) {
                leftmost_ = points[s].x;
                break;
            }
        rightmost_ = 256;
        for (int s = slot + 1; s < TgmCurves::kSlots; ++s)
            if (!points[s].Empty()) {
                rightmost_ = points[s].x;
                break;
            }
        grabPoint_ = slot;
        // A click replaces the point in that slot, or adds one in an empty slot.
        points[slot] = {x, 255 - y};
    } else {
        curves_.Curve[channel_][x] = std::uint8_t(255 - y);
        grabPoint_ = x;
        // Freehand mode keeps the last position, so MouseMove can join it to the next with a
        // straight line.
        lastY_ = y;
    }
    curves_.CalculateCurve(channel_);
    buttonHeld_ = true;
}

void TgmCurvesTool::MouseMove(int x, int y) {
    if (!buttonHeld_ || grabPoint_ < 0) return;
    x = std::clamp(x, 0, 255);
    y = std::clamp(y, 0, 255);
    if (curves_.CurveType[channel_] == TgmCurves::ctSmooth) {
        auto& points = curves_.Points[channel_];
        // The point is removed first and only put back while x lies between its neighbours.
        points[grabPoint_] = TCurvePoint{};
        // Outside its neighbours the point leaves the curve until the mouse returns.
        if (leftmost_ < x && x < rightmost_) {
            const int s = (x + 8) / 16;
            // The point moves to its natural slot if that slot is free, and otherwise stays in its
            // current slot.
            if (points[s].Empty()) grabPoint_ = s;
            points[grabPoint_] = {x, 255 - y};
        }
        curves_.CalculateCurve(channel_);
    } else {
        int x1 = grabPoint_, y1 = lastY_, x2 = x, y2 = y;
        if (x2 < x1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        auto& curve = curves_.Curve[channel_];
        if (x1 == x2) {
            curve[x] = std::uint8_t(255 - y);
        } else {
            // Fills every entry between the last and the current position, so fast moves leave no
            // gaps. From (10, y 55) to (14, y 35), entry 12 gets 255 - 45 = 210.
            for (int i = x1; i <= x2; ++i)
                curve[i] =
                    ClampByte(RoundTiesEven(255 - (double(i - x1) * (y2 - y1) / (x2 - x1) + y1)));
        }
        // The current position becomes the start of the next segment.
        grabPoint_ = x;
        lastY_ = y;
    }
}

void TgmCurvesTool::MouseUp() {
    buttonHeld_ = false;
    grabPoint_ = -1;
}

void TgmCurvesTool::DrawGraph(TBitmap32& graph) {
    const int w = graph.Width(), h = graph.Height();
    if (graph.Empty()) return;
    const TBitmap32& view = Histogram().View();
    // Areas the histogram view does not cover stay white.
    graph.Clear(0xFFFFFFFFu);
    for (int y = 0; y < std::min(h, view.Height()); ++y)
        std::copy_n(view.ScanLine(y), std::min(w, view.Width()), graph.ScanLine(y));

    const TColor32 grid = 0xFF7F7F7Fu;
    // There is a 3-pixel margin on each side. The grid lines split the inner area into quarters,
    // and the curve is scaled by iw/256 and ih/256.
    const int iw = w - 6, ih = h - 6;
    for (int i = 1; i <= 3; ++i) {
        const int gy = 3 + i * (ih / 4), gx = 3 + i * (iw / 4);
        DrawLine(graph, 3, gy, w - 4, gy, grid);
        DrawLine(graph, gx, 3, gx, h - 4, grid);
    }
    DrawLine(graph, 3, 3, w - 4, 3, grid);
    DrawLine(graph, 3, h - 4, w - 4, h - 4, grid);
    DrawLine(graph, 3, 3, 3, h - 4, grid);
    DrawLine(graph, w - 4, 3, w - 4, h - 4, grid);

    const auto& curve = curves_.Curve[channel_];
    auto px = [&](double v) { return int(RoundTiesEven(iw * v / 256)) + 3; };
    auto py = [&](double v) { return int(RoundTiesEven(ih * (255 - v) / 256)) + 3; };
    for (int i = 1; i < 256; ++i)
        DrawLine(graph, px(i - 1), py(curve[i - 1]), px(i), py(curve[i]), 0xFF000000u);

    if (curves_.CurveType[channel_] == TgmCurves::ctSmooth) {
        for (const TCurvePoint& p : curves_.Points[channel_]) {
            if (p.Empty()) continue;
            // Each 6×6 box starts at left and top without the 3-pixel margin, so its centre, 3
            // pixels in, falls on the curve point drawn by px and py.
            const int left = int(RoundTiesEven(double(iw) * p.x / 256));
            const int top = int(RoundTiesEven(double(ih) * (255 - p.y) / 256));
            for (int dy = 0; dy < 6; ++dy)
                for (int dx = 0; dx < 6; ++dx) {
                    const double cx = dx + 0.5 - 3, cy = dy + 0.5 - 3;
                    const int gx = left + dx, gy = top + dy;
                    // Keeps the pixels whose centres lie within radius 3 of the box centre, which
                    // gives a small disc; pixels off the bitmap are skipped.
                    if (cx * cx + cy * cy <= 9 && gx >= 0 && gy >= 0 && gx < w && gy < h)
                        graph.SetPixel(gx, gy, 0xFF000000u);
                }
        }
    }
    graph.Changed();
}

void TgmCurvesTool::DrawXRange(TBitmap32& bar) {
    // For the hcRed to hcBlue channels the bar is drawn from tables 1, 2 and 3 as red, green and
    // blue; for any other channel, the current table feeds all three.
    if (channel_ >= hcRed && channel_ <= hcBlue)
        colorBar_.SetBuffers(curves_.Curve[1].data(), curves_.Curve[2].data(),
                             curves_.Curve[3].data());
    else
        colorBar_.SetBuffers(curves_.Curve[channel_].data(), curves_.Curve[channel_].data(),
                             curves_.Curve[channel_].data());
    colorBar_.SetOrientation(TgmGimpColorBar::Horizontal);
    colorBar_.Draw(bar);
}

void TgmCurvesTool::DrawYRange(TBitmap32& bar) {
    colorBar_.SetChannel(channel_);
    colorBar_.SetOrientation(TgmGimpColorBar::Vertical);
    colorBar_.Draw(bar);
}

} // namespace pixmora

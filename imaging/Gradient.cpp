/*
 * Turns gradient stops into colour tables and paints them. Stop edits notify their collection,
 * which notifies the owning gradient's change handler. RefreshColorTable has both stop lists build
 * GradientLength entries, resolving values through the gradient's markers and system colours, and
 * puts the opacity table into the colour table's alpha bytes. The drawing functions and the
 * gradient map set the length they need and refresh the table before filling rows through
 * ParallelRows.
 */
#include "Gradient.h"

#include "Blend32.h"
#include "ParallelRows.h"

#include <algorithm>
#include <cmath>

namespace pixmora {

namespace {

// Halves to even, the rounding of every "rnd" in the gradient arithmetic.
int Rnd(double v) {
    return int(std::nearbyint(v));
}

// Reorders 0x00BBGGRR into opaque 0xAARRGGBB, ignoring the top byte: 0x0000FF becomes 0xFFFF0000.
TColor32 FromSystemValue(std::uint32_t bgr) {
    return 0xFF000000u | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

} // namespace

TColor32 SystemColor32(int index) {
    // 0x00RRGGBB of the classic desktop scheme, by system colour index.
    static constexpr std::uint32_t kColors[] = {
        0xD4D0C8, 0x3A6EA5, 0x0A246A, 0x808080, 0xD4D0C8, 0xFFFFFF, 0x000000, 0x000000,
        0x000000, 0xFFFFFF, 0xD4D0C8, 0xD4D0C8, 0x808080, 0x0A246A, 0xFFFFFF, 0xD4D0C8,
        0x808080, 0x808080, 0x000000, 0xD4D0C8, 0xFFFFFF, 0x404040, 0xD4D0C8, 0x000000,
        0xFFFFE1, 0x000000, 0x000080, 0xA6CAF0, 0xC0C0C0, 0x316AC5, 0xECE9D8};
    if (index < 0 || index >= int(std::size(kColors))) return clBlack32;
    return 0xFF000000u | kColors[index];
}

// ---- Stops ----------------------------------------------------------------------

void TgmGradientStopItem::SetValue(std::uint32_t value) {
    // Only the stops of an opacity list spread the low byte over three channels: 0x80 is stored as
    // 0x808080.
    value_ = owner_ && owner_->IsOpacityList() ? (value & 0xFF) * 0x010101u : value;
    if (owner_) owner_->Changed();
}

void TgmGradientStopItem::SetLocationScale(double location) {
    location_ = location;
    if (owner_) owner_->Changed();
}

void TgmGradientStopItem::SetMidPoint(double midPoint) {
    midPoint_ = midPoint;
    if (owner_) owner_->Changed();
}

TgmGradientStopItem* TgmGradientStopCollection::Items(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return stops_[std::size_t(index)].get();
}

TgmGradientStopItem* TgmGradientStopCollection::AddStop(TColor32 color, double location) {
    // 0x00BBGGRR from 0xAARRGGBB.
    const std::uint32_t bgr = (color & 0xFF) << 16 | (color & 0xFF00) | ((color >> 16) & 0xFF);
    return AddStopValue(bgr, location);
}

TgmGradientStopItem* TgmGradientStopCollection::AddStopValue(std::uint32_t value, double location) {
    // The stop already has this collection as owner, so SetValue applies the opacity rule; the two
    // setters and the final Changed make the collection's Changed run three times per added stop.
    auto stop = std::make_unique<TgmGradientStopItem>(this);
    TgmGradientStopItem* raw = stop.get();
    stop->SetLocationScale(location);
    stop->SetValue(value);
    stops_.push_back(std::move(stop));
    // Sorting moves only the owning pointers, so the returned raw pointer stays valid.
    std::stable_sort(stops_.begin(), stops_.end(), [](const auto& a, const auto& b) {
        return a->LocationScale() < b->LocationScale();
    });
    Changed();
    return raw;
}

void TgmGradientStopCollection::Clear() {
    stops_.clear();
    Changed();
}

void TgmGradientStopCollection::Changed() {
    if (owner_) owner_->Changed();
}

std::vector<TColor32> TgmGradientStopCollection::BuildColorTable() const {
    const int n = owner_ ? owner_->GradientLength() : 0;
    std::vector<TColor32> table(std::size_t(std::max(n, 0)), 0);
    if (n <= 0) return table;

    int pos = 0;
    // current is the last colour written, 0 before any; gap fills repeat it.
    TColor32 current = 0;
    auto fill = [&](int from, int to, TColor32 c) { // [from, to) within the table
        for (int i = std::max(from, 0); i < std::min(to, n); ++i)
            table[std::size_t(i)] = c;
    };
    // Writes a at pos and the n − 1 steps after it toward b (not b itself); pos ends
    // on the last entry written, so what follows overwrites it.
    auto ramp = [&](TColor32 a, TColor32 b, int count) {
        // An empty ramp, or one starting past the end, writes nothing and leaves pos alone.
        if (count <= 0 || pos >= n) return;
        table[std::size_t(pos)] = a;
        current = a;
        // Only count − 1 steps are taken, so b is never written: a channel going from 0 toward 128
        // over 5 entries gives 0, 26, 51, 77, 102.
        const float s = 1.0f / float(count);
        float acc[3], step[3];
        for (int ch = 0; ch < 3; ++ch) {
            const int av = int((a >> (8 * ch)) & 0xFF);
            const int bv = int((b >> (8 * ch)) & 0xFF);
            acc[ch] = float(av);
            step[ch] = s * float(bv - av);
        }
        int written = 0;
        for (int j = 1; j < count && pos + j < n; ++j) {
            TColor32 c = 0xFF000000u;
            for (int ch = 0; ch < 3; ++ch) {
                acc[ch] += step[ch];
                c |= TColor32(std::clamp(Rnd(acc[ch]), 0, 255)) << (8 * ch);
            }
            table[std::size_t(pos + j)] = c;
            current = c;
            ++written;
        }
        pos += written;
    };

    const int k = Count();
    for (int i = 0; i < k; ++i) {
        const TgmGradientStopItem& stop = *stops_[std::size_t(i)];
        const double l = stop.LocationScale();
        const double m = stop.MidPoint();
        const TColor32 c = owner_->ResolveColor(stop.Value());
        const bool last = i == k - 1;
        const double nl = last ? 1.0 : stops_[std::size_t(i + 1)]->LocationScale();
        // Stops sharing a location make no ramp; a last stop at 1.0 also ends here, as its next
        // location counts as 1.0.
        if (nl == l) continue;

        if (i == 0 && l > 0) {
            const int t = Rnd(n * l);
            fill(pos, pos + t, c);
            current = c;
            pos += t;
        }
        if (!last) {
            // Entries up to this stop's own entry rnd(n·l) are filled first, so its ramp starts at
            // its location.
            const int gapEnd = std::min(Rnd(n * l), n);
            while (pos < gapEnd)
                table[std::size_t(pos++)] = current;
            const TColor32 next = owner_->ResolveColor(stops_[std::size_t(i + 1)]->Value());
            TColor32 mid = 0;
            // Each byte of the mix is the average rounded up: 0 and 255 give 128.
            for (int ch = 0; ch < 4; ++ch) {
                const unsigned a = (c >> (8 * ch)) & 0xFF;
                const unsigned b = (next >> (8 * ch)) & 0xFF;
                mid |= TColor32((a + b + 1) / 2) << (8 * ch);
            }
            // The first ramp spans the fraction m of the way to the next stop; the second
            // overwrites the first ramp's last entry with the mix and runs to entry rnd(n·nl).
            // With n = 10, stops at 0 and 1 and m = 0.5, the ramps fill entries 0 … 4, then 4 … 9.
            ramp(c, mid, Rnd((nl - l) * n * m));
            ramp(mid, next, Rnd(n * nl) - pos);
        } else if (l < 1) {
            fill(pos, n, c);
        }
    }
    return table;
}

// ---- Gradient -------------------------------------------------------------------

TgmGradientItem::TgmGradientItem() : rgb_(this, false), alpha_(this, true) {
    rgb_.AddStopValue(kGradientForeground, 0.0);
    rgb_.AddStopValue(kGradientBackground, 1.0);
    alpha_.AddStopValue(255, 0.0);
    alpha_.AddStopValue(255, 1.0);
}

TColor32 TgmGradientItem::ResolveColor(std::uint32_t value) const {
    if (value == kGradientForeground)
        value = foreground_;
    else if (value == kGradientBackground)
        value = background_;
    // Markers are replaced before the top-bit test, so the background marker value, though its top
    // bit is set, is not read as a system colour.
    if (value & 0x80000000u) return SystemColor32(int(value & 0xFF));
    return FromSystemValue(value);
}

void TgmGradientItem::RefreshColorTable() {
    if (length_ <= 0) return;
    table_ = rgb_.BuildColorTable();
    const std::vector<TColor32> opacity = alpha_.BuildColorTable();
    // Both tables have the same length; the low byte of each opacity entry becomes the alpha.
    for (std::size_t i = 0; i < table_.size(); ++i)
        table_[i] = SetAlpha(table_[i], std::uint8_t(opacity[i] & 0xFF));
}

void TgmGradientItem::ClearStops() {
    rgb_.Clear();
    alpha_.Clear();
}

TColor32 TgmGradientItem::FirstColor() const {
    // Before a table exists, the first stop's resolved colour is used, or 0 for an empty list.
    if (!table_.empty()) return table_.front();
    const TgmGradientStopItem* s = rgb_.Items(0);
    return s ? ResolveColor(s->Value()) : 0;
}

TColor32 TgmGradientItem::LastColor() const {
    if (!table_.empty()) return table_.back();
    const TgmGradientStopItem* s = rgb_.Items(rgb_.Count() - 1);
    return s ? ResolveColor(s->Value()) : 0;
}

// ---- Drawing --------------------------------------------------------------------

namespace {

constexpr long long kMaxGradientTable = 1LL << 24;

long long FloorDiv(__int128 a, __int128 b) { // b > 0
    // C++ division truncates toward zero, so a negative quotient with a remainder moves down one:
    // −7 / 2 gives −3, corrected to −4.
    __int128 q = a / b;
    if (a % b != 0 && a < 0) --q;
    return (long long)q;
}
long long CeilDiv(__int128 a, __int128 b) {
    // ceil(a / b) = −floor(−a / b): CeilDiv(7, 2) = −FloorDiv(−7, 2) = 4.
    return -FloorDiv(-a, b);
}

// A one-pixel line from (base, 0) to (base + dx, h), its end point excluded: steep
// lines set one pixel per row at base + rnd(dx·y/h), flat ones one pixel per column,
// the row of column base ± t being rnd(t·h/|dx|) (halves away from zero).
struct LineShape {
    long long dx;
    long long h;
    // The pixels the line sets in row y: base + lo … base + hi (none when lo > hi).
    void Row(long long y, long long& lo, long long& hi) const {
        const long long d = dx < 0 ? -dx : dx;
        if (d <= h) {
            const __int128 num = __int128(dx) * y;
            // This rounds num / h with halves up, mirrored for negative products so halves go away
            // from zero: dx = 3, h = 4, y = 2 gives FloorDiv(16, 8) = 2.
            lo = hi = num >= 0 ? FloorDiv(2 * num + h, 2 * h) : -FloorDiv(-2 * num + h, 2 * h);
            return;
        }
        // Columns t with floor((2·t·h + d) / (2d)) = y.
        const long long tlo = std::max<long long>(0, CeilDiv(__int128(2) * d * y - d, 2 * h));
        const long long thi =
            std::min<long long>(d - 1, CeilDiv(__int128(2) * d * y + d, 2 * h) - 1);
        if (dx > 0) {
            lo = tlo;
            hi = thi;
        } else {
            lo = -thi;
            hi = -tlo;
        }
    }
};

void FillSpan(TColor32* row, long long w, long long from, long long to, TColor32 c) {
    from = std::max<long long>(from, 0);
    to = std::min<long long>(to, w - 1);
    for (long long x = from; x <= to; ++x)
        row[x] = c;
}

// T[i]: the colour table read forwards, or backwards when reversed.
std::vector<TColor32> GradientTable(TgmGradientItem& g, long long n, bool reversed) {
    g.SetGradientLength(int(n));
    g.RefreshColorTable();
    std::vector<TColor32> t = g.ColorTable();
    t.resize(std::size_t(n), 0);
    if (reversed) std::reverse(t.begin(), t.end());
    return t;
}

long long Rnd64(double v) {
    return (long long)std::nearbyint(v);
}

} // namespace

void DrawLinearGradient(TBitmap32* image, TPoint p1, TPoint p2, bool reversed,
                        TgmGradientItem* gradient) {
    if (!image || !gradient || image->Empty() || p1 == p2) return;
    const long long w = image->Width();
    const long long h = image->Height();

    if (p1.Y == p2.Y || p1.X == p2.X) {
        // Columns (same row) or rows (same column) take one entry each.
        const bool rows = p1.X == p2.X;
        const long long a = rows ? p1.Y : p1.X;
        const long long b = rows ? p2.Y : p2.X;
        const long long lo = std::min(a, b), hi = std::max(a, b), span = hi - lo;
        if (span + 1 > kMaxGradientTable) return;
        const std::vector<TColor32> t = GradientTable(*gradient, span + 1, reversed);
        // With p2 before p1, the indexes run backwards so p1 still reads entry 0: p1.X = 10 and
        // p2.X = 4 give span 6, entry 6 for x ≤ 4 and entry 0 for x ≥ 10.
        const bool forward = a < b;
        const long long n = rows ? h : w;
        std::vector<TColor32> line(static_cast<std::size_t>(n));
        for (long long i = 0; i < n; ++i) {
            long long d;
            if (i < lo)
                d = forward ? 0 : span;
            else if (i >= hi)
                d = forward ? span : 0;
            else
                d = forward ? i - lo : span - (i - lo);
            line[std::size_t(i)] = t[std::size_t(d)];
        }
        ParallelRows(int(h), int(w), [&](int y) {
            TColor32* row = image->ScanLine(y);
            if (rows)
                std::fill(row, row + w, line[std::size_t(y)]);
            else
                std::copy(line.begin(), line.end(), row);
        });
        return;
    }

    // Diagonal: lines of equal colour perpendicular to L → R, from row 0 to row h.
    const bool p1IsLeft = p1.X < p2.X;
    const TPoint l = p1IsLeft ? p1 : p2;
    const TPoint r = p1IsLeft ? p2 : p1;
    // k is the slope of p1 → p2; the perpendicular lines of equal colour shift x by k per row.
    const double k = std::abs(double(p2.Y) - p1.Y) / std::abs(double(p2.X) - p1.X);
    long long topL, botL, topR, botR;
    // topL and botL are where the perpendicular through L meets rows 0 and h, and likewise for R;
    // a higher L makes the lines lean left going down.
    if (l.Y < r.Y) {
        topL = l.X + Rnd64(k * l.Y);
        botL = l.X - Rnd64(k * (h - l.Y));
        topR = r.X + Rnd64(k * r.Y);
        botR = r.X - Rnd64(k * (h - r.Y));
    } else {
        topL = l.X - Rnd64(k * l.Y);
        botL = l.X + Rnd64(k * (h - l.Y));
        topR = r.X - Rnd64(k * r.Y);
        botR = r.X + Rnd64(k * (h - r.Y));
    }
    // The table gets one entry per pixel between the two perpendiculars along row 0, both ends
    // included.
    const long long span = topR - topL;
    if (span < 0 || span + 1 > kMaxGradientTable) return;
    const std::vector<TColor32> t = GradientTable(*gradient, span + 1, reversed);
    // With p1 on the right the ramp reads backwards, so the colour left of L is entry span.
    const TColor32 startColor = p1IsLeft ? t[0] : t[std::size_t(span)];
    const TColor32 endColor = p1IsLeft ? t[std::size_t(span)] : t[0];
    // Lines left of L (offsets −c) and right of R (offsets +c), c = 0 … bound.
    const long long leftCount = l.Y < r.Y ? topL : botL;
    const long long rightCount = l.Y < r.Y ? w - botR : w - topR;
    const LineShape lineL{botL - topL, h};
    const LineShape lineR{botR - topR, h};

    ParallelRows(int(h), int(w), [&](int y) {
        TColor32* row = image->ScanLine(y);
        long long loL, hiL, loR, hiR;
        lineL.Row(y, loL, hiL);
        lineR.Row(y, loR, hiR);
        // Offsets −c for c = 0 … leftCount cover topL − leftCount + loL … topL + hiL in this row,
        // and the right lines cover the matching interval; a negative count draws nothing.
        if (leftCount >= 0 && loL <= hiL)
            FillSpan(row, w, topL - leftCount + loL, topL + hiL, startColor);
        if (rightCount >= 0 && loR <= hiR)
            FillSpan(row, w, topR + loR, topR + rightCount + hiR, endColor);
        // The ramp is written after the fills, so it wins where they overlap.
        if (loL > hiL) return;
        // The ramp: line i covers topL + i + [loL, hiL]; the last line drawn over a
        // pixel is the largest i that covers it.
        const long long from = std::max<long long>(topL + loL, 0);
        const long long to = std::min<long long>(topL + span + hiL, w - 1);
        for (long long x = from; x <= to; ++x) {
            const long long i = std::min(span, x - topL - loL);
            row[x] = t[std::size_t(p1IsLeft ? i : span - i)];
        }
    });
}

void DrawRadialGradient(TBitmap32* image, TPoint centre, TPoint radiusPoint, bool reversed,
                        TgmGradientItem* gradient) {
    if (!image || !gradient || image->Empty() || centre == radiusPoint) return;
    const long long cx = centre.X, cy = centre.Y, px = radiusPoint.X, py = radiusPoint.Y;
    long long e;
    if (cy == py)
        e = std::llabs(px - cx) + 1;
    else if (cx == px)
        e = std::llabs(py - cy) + 1;
    else {
        // Example: centre (0, 0) and point (3, 4) give dx = −2, dy = −3 and e = rnd(√13) = 4;
        // centre (5, 5) and point (6, 6) give e = 0.
        const double dx = double(cx - px + 1), dy = double(cy - py + 1);
        e = Rnd64(std::sqrt(dx * dx + dy * dy));
    }
    if (e <= 0 || e > kMaxGradientTable) return;
    const std::vector<TColor32> t = GradientTable(*gradient, e, reversed);

    // Every pixel within ring r (nearer than r, not nearer than r − 1) sees the same
    // draws: the clear, the fills of circles e … r, then the outline of circle r.
    const auto put = [mode = image->CombineMode()](TColor32 c, TColor32 below) {
        if (AlphaComponent(c) == 255) return c;
        return mode == cmMerge ? MergeReg(c, below) : BlendReg(c, below);
    };
    // Index r holds the final colour of ring r, and index e + 1 holds the colour outside every
    // circle; index 0 is unused.
    std::vector<TColor32> ring(std::size_t(e) + 2);
    TColor32 state = t[std::size_t(e - 1)]; // the clear
    ring[std::size_t(e) + 1] = state;       // outside every circle
    for (long long r = e; r >= 1; --r) {
        // state is the colour of a pixel inside circle r after the clear and the fills e … r; the
        // outline of r drawn over it gives ring r.
        const TColor32 c = t[std::size_t(r - 1)];
        state = put(c, state);
        ring[std::size_t(r)] = put(c, state);
    }

    const long long w = image->Width();
    const long long h = image->Height();
    ParallelRows(int(h), int(w), [&](int y) {
        TColor32* row = image->ScanLine(y);
        const long long dy = y - cy;
        for (long long x = 0; x < w; ++x) {
            const long long dx = x - cx;
            if (std::llabs(dx) > e || std::llabs(dy) > e) { // beyond the largest circle
                row[x] = ring[std::size_t(e) + 1];
                continue;
            }
            const long long d2 = dx * dx + dy * dy;
            long long s = (long long)std::sqrt(double(d2));
            while (s * s > d2)
                --s;
            while ((s + 1) * (s + 1) <= d2)
                ++s;
            // A distance in [s, s + 1) falls in ring s + 1: the centre reads entry 0, dx = 3, dy =
            // 4 reads index 6, and anything past e reads the outside colour.
            row[x] = ring[std::size_t(std::min(s + 1, e + 1))];
        }
    });
}

// ---- Gradient map ---------------------------------------------------------------

void TgmGradientMap::Execute(TBitmap32* destination, TgmGradientItem* gradient,
                             bool reversed) const {
    if (!destination || !gradient || destination->Empty()) return;
    if (destination->Width() != source_.Width() || destination->Height() != source_.Height())
        return;
    gradient->SetGradientLength(256);
    gradient->RefreshColorTable();
    const std::vector<TColor32>& table = gradient->ColorTable();
    TColor32 lut[256];
    for (int g = 0; g < 256; ++g)
        lut[g] = table[std::size_t(reversed ? 255 - g : g)] & 0x00FFFFFFu;
    const int w = source_.Width();
    const int h = source_.Height();
    ParallelRows(h, w, [&](int y) {
        const TColor32* src = source_.ScanLine(y);
        TColor32* dst = destination->ScanLine(y);
        for (int x = 0; x < w; ++x) {
            const TColor32 s = src[x];
            // This is the integer mean of the copy's red, green and blue: 10, 20 and 31 give 20.
            const unsigned g = (((s >> 16) & 0xFF) + ((s >> 8) & 0xFF) + (s & 0xFF)) / 3;
            dst[x] = (dst[x] & 0xFF000000u) | lut[g];
        }
    });
}

} // namespace pixmora

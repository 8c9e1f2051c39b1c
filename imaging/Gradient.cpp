#include "Gradient.h"

#include <algorithm>
#include <cmath>

namespace pixmora {

namespace {

// Halves to even, the rounding of every "rnd" in the gradient arithmetic.
int Rnd(double v) {
    return int(std::nearbyint(v));
}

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
    auto stop = std::make_unique<TgmGradientStopItem>(this);
    TgmGradientStopItem* raw = stop.get();
    stop->SetLocationScale(location);
    stop->SetValue(value);
    stops_.push_back(std::move(stop));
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
    TColor32 current = 0;
    auto fill = [&](int from, int to, TColor32 c) { // [from, to) within the table
        for (int i = std::max(from, 0); i < std::min(to, n); ++i)
            table[std::size_t(i)] = c;
    };
    // Writes a at pos and the n − 1 steps after it toward b (not b itself); pos ends
    // on the last entry written, so what follows overwrites it.
    auto ramp = [&](TColor32 a, TColor32 b, int count) {
        if (count <= 0 || pos >= n) return;
        table[std::size_t(pos)] = a;
        current = a;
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
        if (nl == l) continue;

        if (i == 0 && l > 0) {
            const int t = Rnd(n * l);
            fill(pos, pos + t, c);
            current = c;
            pos += t;
        }
        if (!last) {
            const int gapEnd = std::min(Rnd(n * l), n);
            while (pos < gapEnd)
                table[std::size_t(pos++)] = current;
            const TColor32 next = owner_->ResolveColor(stops_[std::size_t(i + 1)]->Value());
            TColor32 mid = 0;
            for (int ch = 0; ch < 4; ++ch) {
                const unsigned a = (c >> (8 * ch)) & 0xFF;
                const unsigned b = (next >> (8 * ch)) & 0xFF;
                mid |= TColor32((a + b + 1) / 2) << (8 * ch);
            }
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
    if (value & 0x80000000u) return SystemColor32(int(value & 0xFF));
    return FromSystemValue(value);
}

void TgmGradientItem::RefreshColorTable() {
    if (length_ <= 0) return;
    table_ = rgb_.BuildColorTable();
    const std::vector<TColor32> opacity = alpha_.BuildColorTable();
    for (std::size_t i = 0; i < table_.size(); ++i)
        table_[i] = SetAlpha(table_[i], std::uint8_t(opacity[i] & 0xFF));
}

void TgmGradientItem::ClearStops() {
    rgb_.Clear();
    alpha_.Clear();
}

TColor32 TgmGradientItem::FirstColor() const {
    if (!table_.empty()) return table_.front();
    const TgmGradientStopItem* s = rgb_.Items(0);
    return s ? ResolveColor(s->Value()) : 0;
}

TColor32 TgmGradientItem::LastColor() const {
    if (!table_.empty()) return table_.back();
    const TgmGradientStopItem* s = rgb_.Items(rgb_.Count() - 1);
    return s ? ResolveColor(s->Value()) : 0;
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
#pragma omp parallel for schedule(static)
    for (int y = 0; y < h; ++y) {
        const TColor32* src = source_.ScanLine(y);
        TColor32* dst = destination->ScanLine(y);
        for (int x = 0; x < w; ++x) {
            const TColor32 s = src[x];
            const unsigned g = (((s >> 16) & 0xFF) + ((s >> 8) & 0xFF) + (s & 0xFF)) / 3;
            dst[x] = (dst[x] & 0xFF000000u) | lut[g];
        }
    }
}

} // namespace pixmora

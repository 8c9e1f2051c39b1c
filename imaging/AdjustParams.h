#pragma once
#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

namespace pixmora {

// One numeric parameter of an adjustment, declared once and shared by its dialog, the
// command line and the tests: the name a user types, the range a control offers and
// the value that leaves the image as it was (or the tool's starting value).
struct TAdjustParam {
    std::string_view name;
    double minimum;
    double maximum;
    double defaultValue;

    bool Contains(double v) const { return v >= minimum && v <= maximum; }
    double Clamp(double v) const { return std::clamp(v, minimum, maximum); }
};

// Finds a parameter by name in a tool's list; nullptr when the tool has none so named.
inline const TAdjustParam* FindAdjustParam(std::span<const TAdjustParam> params,
                                           std::string_view name) {
    for (const TAdjustParam& p : params)
        if (p.name == name) return &p;
    return nullptr;
}

// Rounds to the nearest integer with ties to even (the default rounding of the FPU),
// the rounding every adjustment formula uses.
inline double RoundTiesEven(double v) {
    return std::nearbyint(v);
}

} // namespace pixmora

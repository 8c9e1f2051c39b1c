#pragma once
// Reader for SVG path data ("M 10,10 L 20,20 C ... Z"): the commands M L H V C S Q T Z
// in absolute (upper case) and relative (lower case) form, repeated point groups,
// numbers with optional sign, fraction and exponent, separated by blanks, commas or
// nothing ("M10-5.5.5" is three numbers).
#include <QPainterPath>

#include <string>
#include <string_view>

namespace pixmora {

// Parses `data` into `out`. On failure returns false, leaves `out` empty and, when
// `error` is given, describes the problem with its character offset.
bool ParseSvgPath(std::string_view data, QPainterPath& out, std::string* error = nullptr);

} // namespace pixmora

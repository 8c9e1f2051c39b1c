#pragma once
// pixmora-cli brush: the retouch brushes along strokes given as points.
#include "Geometry.h"

#include <string>
#include <vector>

namespace pixmora::cli {

extern const char* const kBrushHelp;
int BrushCmd(const std::vector<std::string>& words);
// "X,Y,X,Y,..." as points; a usage error naming --flag otherwise.
std::vector<TPoint> ParsePoints(const std::string& text, const std::string& flag);

} // namespace pixmora::cli

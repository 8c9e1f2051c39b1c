#pragma once
// pixmora-cli brush: the retouch brushes along strokes given as points.
#include <string>
#include <vector>

namespace pixmora::cli {

extern const char* const kBrushHelp;
int BrushCmd(const std::vector<std::string>& words);

} // namespace pixmora::cli

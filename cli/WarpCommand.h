#pragma once
// pixmora-cli warp: the warp brush along strokes given as points.
#include <string>
#include <vector>

namespace pixmora::cli {

extern const char* const kWarpHelp;
int WarpCmd(const std::vector<std::string>& words);

} // namespace pixmora::cli

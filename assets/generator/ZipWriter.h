#pragma once
#include "Common.h"

#include <string>
#include <vector>

namespace assetgen {

// Builds a pack the way the program reads them: the folder entry first (stored), then
// the files in the given order (deflated), all with one fixed time stamp so the
// archive's bytes depend on nothing but its content.
Bytes BuildPack(const std::string& folder, const std::vector<std::pair<std::string, Bytes>>& files);

} // namespace assetgen

#pragma once
// pixmora-cli softfocus and filllight: the background blur and the fill light of the
// retouch dialogs.
#include <string>
#include <vector>

namespace pixmora::cli {

extern const char* const kSoftFocusHelp;
extern const char* const kFillLightHelp;
int SoftFocusCmd(const std::vector<std::string>& words);
int FillLightCmd(const std::vector<std::string>& words);

} // namespace pixmora::cli

#pragma once
// pixmora-cli select-crop: cut a picture to a shape or a lasso outline, as the
// picture-selection dialog's OK does.
#include <string>
#include <vector>

namespace pixmora::cli {

extern const char* const kSelectCropHelp;
int SelectCropCmd(const std::vector<std::string>& words);

} // namespace pixmora::cli

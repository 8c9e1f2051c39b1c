#pragma once
// The Picture Selection command: cuts the selected image object's picture, or the
// document picture, to a shape or a lasso outline.
#include "EditorCommandTable.h"

namespace pixmora {

class TEditorHost;

void RunPictureSelection(TEditorHost& host);

} // namespace pixmora

#pragma once
// The adjustment dialogs in the editor's Adjust menu: levels, curves, colour balance,
// hue/saturation and brightness/contrast.
#include "EditorCommandTable.h"

namespace pixmora {

void InstallAdjustmentDialogRunners(TEditorCommandTable& table);

} // namespace pixmora

#pragma once
// The adjustment dialogs in the editor's Adjust menu: levels, curves, colour balance,
// hue/saturation and brightness/contrast.
#include "EditorExtensions.h"

namespace pixmora {

void InstallAdjustmentDialogRunners(TEditorExtensions& table);

} // namespace pixmora

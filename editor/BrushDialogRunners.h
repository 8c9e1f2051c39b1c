#pragma once
// The retouch-brush commands of the Beautify menu: the four paint modes, skin polish and
// skin whitening.
#include "EditorExtensions.h"

namespace pixmora {

void InstallBrushDialogRunners(TEditorExtensions& table);

} // namespace pixmora

#pragma once
// The retouch-brush commands of the Beautify menu: the four paint modes, skin polish and
// skin whitening.
#include "EditorCommandTable.h"

namespace pixmora {

void InstallBrushDialogRunners(TEditorCommandTable& table);

} // namespace pixmora

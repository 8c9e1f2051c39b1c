#pragma once
// The soft focus and fill light commands of the Beautify menu.
#include "EditorCommandTable.h"

namespace pixmora {

void InstallSoftFocusRunners(TEditorCommandTable& table);

} // namespace pixmora

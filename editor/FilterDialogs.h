#pragma once
// The Filter menu's dialogs: pencil, emboss, add noise, antialias, split blur and
// motion blur.
#include "EditorCommandTable.h"

namespace pixmora {

void InstallFilterDialogRunners(TEditorCommandTable& table);

} // namespace pixmora

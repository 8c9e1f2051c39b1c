#pragma once
// File -> Screen Capture: hides the editor, runs the capture overlay and shows the
// editor again; the overlay's Edit button makes the capture the editor's picture.
#include "TfrmScreenCap.h"

namespace pixmora {

class TEditorHost;

// What the capture overlay gets from the editor: its dialogs, effects, icons, safe
// save, prompts and the hand-over of the result.
TCaptureServices CaptureServicesFor(TEditorHost& host);

void RunScreenCapture(TEditorHost& host);

} // namespace pixmora

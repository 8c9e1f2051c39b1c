#include "FilterDialogs.h"

#include "EditorHost.h"
#include "TfrmAddNoise.h"
#include "TfrmAntialias.h"
#include "TfrmEmbossDlg.h"
#include "TfrmMotionBlur.h"
#include "TfrmPencil.h"
#include "TfrmSplitBlur.h"

namespace pixmora {

namespace {

// A modal filter dialog over a copy of the picture; OK keeps what it previewed,
// anything else puts the picture back.
template <class Dialog> void RunFilterDialog(TEditorHost& host) {
    host.Document().RunPreviewDialog(
        [&host](const TBitmap32& source, const TPicDocument::TPreview& preview) {
            Dialog dialog(source, preview, host.DialogParent());
            return dialog.exec() == QDialog::Accepted;
        });
}

} // namespace

void InstallFilterDialogRunners(TEditorCommandTable& table) {
    table.Register("ActPencil", RunFilterDialog<TfrmPencil>);
    table.Register("ActEmboss", RunFilterDialog<TfrmEmbossDlg>);
    table.Register("ActAddNoise", RunFilterDialog<TfrmAddNoise>);
    table.Register("ActAntialias", RunFilterDialog<TfrmAntialias>);
    table.Register("ActSplitBlur", RunFilterDialog<TfrmSplitBlur>);
    table.Register("ActMotionBlur", RunFilterDialog<TfrmMotionBlur>);
}

} // namespace pixmora

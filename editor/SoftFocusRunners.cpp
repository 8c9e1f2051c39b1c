#include "SoftFocusRunners.h"

#include "EditorHost.h"
#include "PicDocument.h"
#include "TfrmLighten.h"
#include "TfrmSoftfocus.h"

namespace pixmora {

namespace {

// The dialog makes its own opaque copy, so the picture goes in as it is: Cancel then
// gives back the photo's alpha untouched.
void RunSoftFocus(TEditorHost& host) {
    host.Document().RunWorkImageDialog([&](TBitmap32& work) {
        TfrmSoftfocus dialog(host.DialogParent());
        if (!dialog.LoadImage(work) || dialog.exec() != QDialog::Accepted) return false;
        work.Assign(dialog.WorkImage());
        return true;
    });
}

// The picture goes in with its alpha; OK hands back the dialog's untouched image, with
// everything applied, never the dimmed view.
void RunFillLight(TEditorHost& host) {
    host.Document().RunWorkImageDialog([&](TBitmap32& work) {
        TfrmLighten dialog(host.DialogParent());
        if (!dialog.LoadImage(work) || dialog.exec() != QDialog::Accepted) return false;
        work.Assign(dialog.WorkImage());
        return true;
    });
}

} // namespace

void InstallSoftFocusRunners(TEditorCommandTable& table) {
    table.Register("ActSoftFocus", RunSoftFocus);
    table.Register("actLight", RunFillLight);
}

} // namespace pixmora

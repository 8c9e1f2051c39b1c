/*
 * Registers the Beautify retouch commands. Each one runs a modal dialog on the document's work
 * image. RunBrushDialog creates the dialog, loads the work picture into it and lets the caller
 * configure it. When the dialog is accepted, it copies the dialog's picture back into the work
 * image. RunPaint selects the paint mode, and the table links each action name to its runner.
 */
#include "BrushDialogRunners.h"

#include "EditorHost.h"
#include "PicDocument.h"
#include "TfrmBrushPaint.h"
#include "TfrmSkinPolish.h"
#include "TfrmSkinWhite.h"

namespace pixmora {

namespace {

// Runs a work-image dialog: OK hands its picture back, anything else leaves the
// picture as it was.
template <class Dialog, class Setup>
void RunBrushDialog(TEditorHost& host, bool opaque, Setup setup) {
    // The lambda's result tells RunWorkImageDialog whether the work image was replaced: true only
    // after Accepted.
    host.Document().RunWorkImageDialog(
        [&](TBitmap32& work) {
            Dialog dialog(host.DialogParent());
            dialog.LoadImage(work);
            setup(dialog);
            // Any result other than Accepted returns before the work image is touched.
            if (dialog.exec() != QDialog::Accepted) return false;
            work.Assign(dialog.WorkImage());
            return true;
        },
        opaque);
}

void RunPaint(TEditorHost& host, TPaintMode mode) {
    // Scrawl paint hands back an opaque picture.
    RunBrushDialog<TfrmBrushPaint>(host, mode == TPaintMode::Scrawl,
                                   [mode](TfrmBrushPaint& d) { d.SetPaintMode(int(mode)); });
}

} // namespace

void InstallBrushDialogRunners(TEditorCommandTable& table) {
    table.Register("ActFocusPaint", [](TEditorHost& h) { RunPaint(h, TPaintMode::Focus); });
    table.Register("ActDesaturationPaint",
                   [](TEditorHost& h) { RunPaint(h, TPaintMode::Desaturation); });
    table.Register("ActMosaicPaint", [](TEditorHost& h) { RunPaint(h, TPaintMode::Mosaic); });
    table.Register("ActScrawlPaint", [](TEditorHost& h) { RunPaint(h, TPaintMode::Scrawl); });
    table.Register("ActSkinPolish", [](TEditorHost& h) {
        // Skin polish and whitening need no setup, and both pass opaque as false.
        RunBrushDialog<TfrmSkinPolish>(h, false, [](TfrmSkinPolish&) {});
    });
    table.Register("ActSkinWhite", [](TEditorHost& h) {
        RunBrushDialog<TfrmSkinWhite>(h, false, [](TfrmSkinWhite&) {});
    });
}

} // namespace pixmora

#include "BrushDialogRunners.h"

#include "TfrmBrushPaint.h"
#include "TfrmPicDesigner.h"
#include "TfrmSkinPolish.h"
#include "TfrmSkinWhite.h"

namespace pixmora {

namespace {

// Runs a work-image dialog: OK hands its picture back, anything else undoes.
template <class Dialog, class Setup>
void RunBrushDialog(TfrmPicDesigner& editor, bool opaque, Setup setup) {
    editor.RunWorkImageDialog(
        [&](TBitmap32& work) {
            Dialog dialog(&editor);
            dialog.LoadImage(work);
            setup(dialog);
            if (dialog.exec() != QDialog::Accepted) return false;
            work.Assign(dialog.WorkImage());
            return true;
        },
        opaque);
}

void RunPaint(TfrmPicDesigner& editor, TPaintMode mode) {
    // Scrawl paint hands back an opaque picture.
    RunBrushDialog<TfrmBrushPaint>(editor, mode == TPaintMode::Scrawl,
                                   [mode](TfrmBrushPaint& d) { d.SetPaintMode(int(mode)); });
}

} // namespace

void InstallBrushDialogRunners(TEditorExtensions& table) {
    table.commands[EditorCommand::FocusPaint] = [](TfrmPicDesigner& e) {
        RunPaint(e, TPaintMode::Focus);
    };
    table.commands[EditorCommand::DesaturationPaint] = [](TfrmPicDesigner& e) {
        RunPaint(e, TPaintMode::Desaturation);
    };
    table.commands[EditorCommand::MosaicPaint] = [](TfrmPicDesigner& e) {
        RunPaint(e, TPaintMode::Mosaic);
    };
    table.commands[EditorCommand::ScrawlPaint] = [](TfrmPicDesigner& e) {
        RunPaint(e, TPaintMode::Scrawl);
    };
    table.commands[EditorCommand::SkinPolish] = [](TfrmPicDesigner& e) {
        RunBrushDialog<TfrmSkinPolish>(e, false, [](TfrmSkinPolish&) {});
    };
    table.commands[EditorCommand::SkinWhite] = [](TfrmPicDesigner& e) {
        RunBrushDialog<TfrmSkinWhite>(e, false, [](TfrmSkinWhite&) {});
    };
}

} // namespace pixmora

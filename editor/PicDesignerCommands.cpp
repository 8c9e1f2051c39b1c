// The editor's menu commands: file, edit, crop, rotate and flip, shadow and invert,
// the context menu and help.
#include "TfrmPicDesigner.h"

#include "Bitmap32.h"
#include "CropTool.h"
#include "DebugLog.h"
#include "EditorFiles.h"
#include "Language.h"
#include "PictureCodec.h"
#include "PictureShadow.h"
#include "PixelOps.h"
#include "Scene.h"
#include "SysUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QRandomGenerator>

#include <cmath>

namespace pixmora {

namespace {

// The three ways a rotate or flip command can go.
enum RotateFlipMode { kRotateRight, kRotateLeft, kFlipVertical, kFlipHorizontal };

} // namespace

void TfrmPicDesigner::RunCommand(const std::string& action) {
    // Every command is ignored while the crop tool is active.
    if (CropMode()) return;
    const TEditorCommandRow* row = table_.Find(action);
    // An unknown action, a row without a runner, or a row whose enabled test fails does nothing;
    // rows without an enabled test always run.
    if (!row || !row->run || (row->enabled && !row->enabled(*this))) return;
    // The command boundary: whatever fails inside a command, a dialog or a look (a
    // huge picture out of memory, a failing file) ends here with a message and the
    // picture as it was before the command.
    const int undoCount = document_->UndoCount();
    const TEditorCommandRunner run = row->run; // the table may change meanwhile
    std::string failure;
    try {
        run(*this);
    } catch (const std::bad_alloc&) {
        failure = "There is not enough memory for this command.";
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "Unknown error.";
    }
    if (!failure.empty()) {
        // A failing command may have left one or more wait cursors set; all of them are popped
        // before the log entry and message.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        DebugLog("Command " + action + " failed: " + failure);
        try {
            // Rolling back can itself throw; that is only logged, and the warning still shows.
            document_->RollBackTo(undoCount);
        } catch (...) {
            DebugLog("Command " + action + ": the picture could not be restored");
        }
        prompts_.warning(this, "The command could not be completed; the picture is as it "
                               "was before.\n" +
                                   failure);
    }
    // Runs after success and failure alike, so command states match the picture as it now is.
    UpdateCommandStates();
}

void TfrmPicDesigner::EditSelectedText() {
    // Only a selected text object opens the text dialog; for any other selection nothing happens.
    if (auto* text = Selected() ? Selected()->As<TTextObject>() : nullptr)
        table_.dialogs.editText(*this, *text);
}

void TfrmPicDesigner::EditSelectedShape() {
    if (auto* shape = Selected() ? Selected()->As<TSceneShape>() : nullptr)
        table_.dialogs.editShape(*this, *shape);
}

// --- file ------------------------------------------------------------------------------

void TfrmPicDesigner::NewImage() {
    // Without a registered background chooser, New does nothing.
    const auto& choose = table_.dialogs.chooseBackground;
    if (!choose) return;
    // The suggested size is the view less 20 pixels each way, so an 820 x 620 view suggests 800 x
    // 600.
    const int w = int(ViewSize().width()) - 20;
    const int h = int(ViewSize().height()) - 20;
    const std::optional<TNewPictureChoice> c = choose(this, w, h);
    if (!c) return;
    // The chooser may return fractional sizes; nearbyint rounds them under the current rounding
    // mode, which is ties to even by default.
    TSceneBitmap picture(int(std::nearbyint(c->width)), int(std::nearbyint(c->height)), 0);
    switch (c->fill) {
    case TNewPictureChoice::Fill::None:
        picture.Fill(0x00FFFFFFu);
        break;
    case TNewPictureChoice::Fill::Color:
        // A chosen colour is made opaque by forcing its top byte to 0xFF.
        picture.Fill(c->color | 0xFF000000u);
        break;
    case TNewPictureChoice::Fill::Picture:
        picture.FillTiled(c->picture);
        break;
    }
    LoadDocument(picture, true);
    ShowWholePicture();
}

void TfrmPicDesigner::OpenPicture() {
    TSceneBitmap picture;
    TPhotoMetadata metadata;
    // A false result returns before LoadDocument, so the current document stays as it is.
    if (!LoadPictureChecked({}, picture, &metadata)) return;
    LoadDocument(picture, true);
    // The metadata is attached to the newly loaded document, where SavePicture reads it back
    // through MetadataForSave.
    document_->SetPhotoMetadata(std::move(metadata));
    Select(editorStore_);
    ShowWholePicture();
}

void TfrmPicDesigner::ShowWholePicture() {
    // From 100 %, as far down as the whole canvas needs to be in view.
    if (ZoomValue() != 10)
        SetZoomValue(10);
    else
        ZoomChanged();
    AutoZoomCanvas();
}

void TfrmPicDesigner::SavePicture() {
    // The canvas is rendered before the dialog opens, so what is written is the canvas as it was
    // when Save was chosen.
    const TSceneBitmap picture = RenderCanvas(true);
    const auto chosen = prompts_.savePicture(this, GetSpecialFolder(0), kSavePictureFilter);
    if (!chosen) return;
    // SavePictureName may return a name other than the one chosen, given the chosen filter, which
    // is why the replace question can be needed again.
    const std::string name = SavePictureName(chosen->first, chosen->second);
    // The dialog asked about the name it was given; a completed name may hit another
    // file.
    if (name != chosen->first && QFileInfo::exists(QString::fromStdString(name)) &&
        !prompts_.query(this, QFileInfo(QString::fromStdString(name)).fileName().toStdString() +
                                  " already exists. Do you want to replace it?"))
        return;
    std::string error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TPhotoMetadata metadata = MetadataForSave(document_->PhotoMetadata());
    // Failure comes back through the result and the error text, and the wait cursor is restored
    // before any message appears.
    const bool ok = SavePictureReplacing(picture, name, &error, &metadata);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        DebugLog("Save failed: " + name + ": " + error);
        prompts_.warning(this, "The picture was not saved to " + name + ".\n" + error);
        return;
    }
    // The fingerprint is taken from the same render that was written, so HasUnsavedWork compares
    // later renders against this file's content.
    document_->MarkSaved(TPicDocument::Fingerprint(picture));
}

bool TfrmPicDesigner::HasUnsavedWork() {
    // No store, or an empty picture with no objects, means there is nothing to lose.
    if (!editorStore_ || (RootBitmap().IsEmpty() && Objects().empty())) return false;
    const auto& savedFingerprint = document_->SavedFingerprint();
    // Content that was never saved always counts as unsaved.
    if (!savedFingerprint) return true;
    // Saved once: ask only when the result would differ from the saved file. Rendering
    // drops the selection, which the user keeps if they stay.
    TSceneObject* selected = Selected();
    const std::size_t now = TPicDocument::Fingerprint(RenderCanvas(true));
    Select(selected);
    return now != *savedFingerprint;
}

void TfrmPicDesigner::PhotoCollage() {
    const std::string self = GetExePath();
    // Starts another run of this program's own executable with a command-line switch; a nonzero
    // result is only logged.
    if (prompts_.runProgram(self, "-DiverUraz") != 0) DebugLog("Photo collage not started");
}

void TfrmPicDesigner::About() {
    prompts_.info(this, "Zentrox Pixmora v2.7");
}

// --- edit ------------------------------------------------------------------------------

void TfrmPicDesigner::ResetAll() {
    if (!RootBitmap().IsEmpty()) {
        // The picture returns to the document's source picture and the canvas is resized to it.
        // With no picture, only the objects are removed.
        RootBitmap().Assign(document_->SourcePicture());
        SizeCanvasToPicture();
    }
    DeleteObjects();
    Select(editorStore_);
    scene_->Repaint();
    FitCanvas();
}

void TfrmPicDesigner::DeleteSelected() {
    TSceneObject* s = Selected();
    // The canvas store, the designer root and objects without a parent are not deleted. The
    // selection is cleared before removal, then moves to the store.
    if (!s || s == editorStore_ || s == designerRoot_ || !s->Parent()) return;
    Select(nullptr);
    s->Parent()->RemoveChild(s);
    Select(editorStore_);
    CanvasChanged();
}

void TfrmPicDesigner::CopySelected() {
    TSceneObject* s = Selected();
    if (!s) return;
    // Copying the canvas puts a flattened render on the system clipboard and empties the object
    // clipboard, so Paste loads that render as a new picture.
    if (s == editorStore_) {
        const TSceneBitmap flat = RenderCanvas(true);
        QApplication::clipboard()->setImage(flat.Image());
        ObjectClipboard().clear();
    } else if (s == designerRoot_) {
        // The selection is dropped before the root is rendered and is not restored afterwards.
        Select(nullptr);
        QApplication::clipboard()->setImage(RenderObjectImage(*designerRoot_, true));
    } else {
        // An object is copied as text to the object clipboard. Clearing the system clipboard stops
        // Paste from preferring an older image over it.
        QApplication::clipboard()->clear();
        ObjectClipboard() = s->ToText();
    }
}

void TfrmPicDesigner::Paste() {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    // An image on the system clipboard wins over a copied object and replaces the whole document.
    if (mime && mime->hasImage()) {
        const QImage image = qvariant_cast<QImage>(mime->imageData());
        if (!image.isNull()) {
            TSceneBitmap picture;
            picture.AssignImage(image);
            LoadDocument(picture, true);
            return;
        }
    }
    if (ObjectClipboard().empty()) return;
    std::string error;
    std::unique_ptr<TSceneObject> obj = TSceneObject::FromText(ObjectClipboard(), &error);
    if (!obj) {
        DebugLog("Paste: " + error);
        return;
    }
    // The copy is offset by its own size: an object at (10, 20) sized 200 x 80 lands at (210,
    // 100).
    obj->SetPosition(obj->X() + obj->Width(), obj->Y() + obj->Height());
    // Fresh names keep every name of the document unique.
    const quint64 tick = std::max<quint64>(UniqueTickCount(), 2);
    std::function<void(TSceneObject&)> rename = [&](TSceneObject& o) {
        o.SetName(std::string(o.ClassName()) +
                  std::to_string(QRandomGenerator::global()->bounded(tick)));
        for (int i = 0; i < o.ChildCount(); ++i)
            rename(*o.Child(i));
    };
    rename(*obj);
    TSceneObject* added = editorStore_->AddChild(std::move(obj));
    Select(added);
    CanvasChanged();
}

void TfrmPicDesigner::Duplicate() {
    // For a plain object this pastes an offset copy; for the canvas, the flattened image is loaded
    // back as the picture.
    CopySelected();
    Paste();
}

void TfrmPicDesigner::BringToFront() {
    TSceneObject* s = Selected();
    // The canvas store and the designer root keep their place in the stacking order.
    if (!s || s == editorStore_ || s == designerRoot_) return;
    s->BringToFront();
    CanvasChanged();
}

void TfrmPicDesigner::SendToBack() {
    TSceneObject* s = Selected();
    if (!s || s == editorStore_ || s == designerRoot_) return;
    s->SendToBack();
    CanvasChanged();
}

void TfrmPicDesigner::ZoomOut() {
    // Zoom values run from 5 to 10; each command moves one step and stops at either end.
    if (ZoomValue() > 5) SetZoomValue(ZoomValue() - 1);
}

void TfrmPicDesigner::ZoomIn() {
    if (ZoomValue() < 10) SetZoomValue(ZoomValue() + 1);
}

// --- crop --------------------------------------------------------------------------------

void TfrmPicDesigner::Crop() {
    cropTool_->Start();
}

void TfrmPicDesigner::CropApply() {
    cropTool_->Apply();
}

void TfrmPicDesigner::CropCancel() {
    cropTool_->Cancel();
}

bool TfrmPicDesigner::CropMode() const {
    // cropTool_ is null-checked, so this reports false when there is no crop tool.
    return cropTool_ && cropTool_->Active();
}

TSelectionObject* TfrmPicDesigner::CropRectangle() const {
    return cropTool_ ? cropTool_->Rectangle() : nullptr;
}

// --- rotate and flip ---------------------------------------------------------------------

void TfrmPicDesigner::RotateOrFlip(int mode) {
    TSceneObject* s = Selected();
    if (!s) return;
    // A plain object turns or mirrors itself: a turn adds or subtracts 90 degrees, and a flip
    // negates the height or width, so a width of 200 becomes -200.
    if (s != editorStore_ && s != designerRoot_) {
        switch (mode) {
        case kRotateRight:
            s->SetRotation(s->Rotation() + 90);
            break;
        case kRotateLeft:
            s->SetRotation(s->Rotation() - 90);
            break;
        case kFlipVertical:
            s->SetHeight(-s->Height());
            break;
        case kFlipHorizontal:
            s->SetWidth(-s->Width());
            break;
        }
        CanvasChanged();
        return;
    }
    // With the canvas or the root selected, the picture's pixels change instead, and only after
    // PrepareEdit succeeds.
    if (!RootBitmap().IsEmpty()) {
        if (!PrepareEdit()) return;
        TSceneBitmap& pic = RootBitmap();
        switch (mode) {
        case kRotateRight:
            pic.Rotate(90);
            break;
        case kRotateLeft:
            pic.Rotate(-90);
            break;
        case kFlipVertical:
            pic.FlipVertical();
            break;
        case kFlipHorizontal:
            pic.FlipHorizontal();
            break;
        }
        // Only quarter turns swap width and height, so only they resize the canvas.
        if (mode == kRotateRight || mode == kRotateLeft) SizeCanvasToPicture();
    }
    AutoZoomCanvas();
}

void TfrmPicDesigner::Rotate(int degrees) {
    // Any angle of zero or more turns right and any negative angle turns left, always by 90
    // degrees, so Rotate(180) turns 90 degrees right.
    RotateOrFlip(degrees >= 0 ? kRotateRight : kRotateLeft);
}
void TfrmPicDesigner::FlipVertical() {
    RotateOrFlip(kFlipVertical);
}
void TfrmPicDesigner::FlipHorizontal() {
    RotateOrFlip(kFlipHorizontal);
}

// --- shadow and invert -------------------------------------------------------------------

void TfrmPicDesigner::AddShadow() {
    if (!PrepareEdit()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // PictureWithShadow builds a new bitmap that replaces the picture, and the canvas is then
    // resized to it.
    RootBitmap().Assign(PictureWithShadow(RootBitmap()));
    SizeCanvasToPicture();
    QApplication::restoreOverrideCursor();
    AutoZoomCanvas();
}

void TfrmPicDesigner::Invert() {
    if (!PrepareEdit()) return;
    TBitmap32 work;
    // The root bitmap is copied into a TBitmap32 so InvertChannels can work on it with chRGB, then
    // copied back.
    RootBitmap().AssignTo(work);
    InvertChannels(work, chRGB);
    RootBitmap().AssignFrom(work);
    scene_->Repaint();
}

// --- context menu ------------------------------------------------------------------------

void TfrmPicDesigner::ShowContextMenu(TSceneObject* obj, QMenu& menu) {
    // No items are added in crop mode, for no object, or for the designer root.
    if (CropMode() || !obj || obj == designerRoot_) return;
    const TContextTarget target =
        obj == editorStore_ ? TContextTarget::Canvas : TContextTarget::Object;
    // The rows offered for this object, by slot; a separator between groups of ten.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < table_.rows.size(); ++i) {
        const TEditorCommandRow& r = table_.rows[i];
        // A row appears when its context matches and its optional contextWhen test passes for this
        // object.
        if (r.context == target && (!r.contextWhen || r.contextWhen(*this, *obj)))
            order.push_back(i);
    }
    // stable_sort keeps table order among rows with the same slot.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return table_.rows[x].contextSlot < table_.rows[y].contextSlot;
    });
    int group = -1;
    for (std::size_t i : order) {
        const TEditorCommandRow& r = table_.rows[i];
        // Slots are grouped by tens: slots 3, 7 and 12 put one separator between 7 and 12.
        if (group >= 0 && r.contextSlot / 10 != group) menu.addSeparator();
        group = r.contextSlot / 10;
        QAction* command = Action(r.action.c_str());
        // A row's own context caption, when given, replaces the menu action's text.
        const QString caption =
            r.contextCaption ? QString::fromStdString(*r.contextCaption) : command->text();
        // Items carry the icons of the menu commands they repeat.
        QAction* a = menu.addAction(command->icon(), caption);
        // The enabled state is copied when the menu is built and does not follow later changes.
        a->setEnabled(command->isEnabled());
        // Choosing the item triggers the menu action itself, so it behaves as the menu command
        // does.
        QObject::connect(a, &QAction::triggered, command, &QAction::trigger);
    }
}

} // namespace pixmora

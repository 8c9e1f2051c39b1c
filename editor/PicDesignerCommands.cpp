// The editor's menu commands: file, edit, crop, rotate and flip, shadow and invert,
// the context menu and help.
#include "TfrmPicDesigner.h"

#include "Bitmap32.h"
#include "DebugLog.h"
#include "EditorFiles.h"
#include "Language.h"
#include "PictureCodec.h"
#include "PixelOps.h"
#include "Scene.h"
#include "SysUtils.h"
#include "UndoHistory.h"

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

// Tells two renderings apart (size and every pixel).
std::size_t Fingerprint(const TSceneBitmap& picture) {
    const QImage& image = picture.Image();
    std::size_t h = qHash(image.width()) ^ (qHash(image.height()) << 1);
    for (int y = 0; y < image.height(); ++y)
        h = qHashBits(image.constScanLine(y), std::size_t(image.width()) * 4, h);
    return h;
}

} // namespace

std::string& TfrmPicDesigner::ObjectClipboard() {
    static std::string text;
    return text;
}

void TfrmPicDesigner::RunCommand(EditorCommand command) {
    if (cropMode_) return;
    const TEditorExtensions& ext = EditorExtensions();
    auto it = ext.commands.find(command);
    if (it == ext.commands.end() || !it->second) return;
    it->second(*this);
    UpdateCommandStates();
}

// --- file ------------------------------------------------------------------------------

void TfrmPicDesigner::NewImage() {
    const auto& choose = EditorExtensions().dialogs.chooseBackground;
    if (!choose) return;
    const int w = int(designerRoot_->Width()) - 20;
    const int h = int(designerRoot_->Height()) - 20;
    const std::optional<TNewPictureChoice> c = choose(this, w, h);
    if (!c) return;
    TSceneBitmap picture(int(std::nearbyint(c->width)), int(std::nearbyint(c->height)), 0);
    switch (c->fill) {
    case TNewPictureChoice::Fill::None:
        picture.Fill(0x00FFFFFFu);
        break;
    case TNewPictureChoice::Fill::Color:
        picture.Fill(c->color | 0xFF000000u);
        break;
    case TNewPictureChoice::Fill::Picture:
        picture.FillTiled(c->picture);
        break;
    }
    LoadDocument(picture, true);
}

void TfrmPicDesigner::OpenPicture() {
    TSceneBitmap picture;
    if (!LoadPictureChecked({}, picture)) return;
    LoadDocument(picture, true);
    Select(editorStore_);
    if (ZoomValue() != 10)
        SetZoomValue(10);
    else
        ZoomChanged();
}

void TfrmPicDesigner::SavePicture() {
    const TSceneBitmap picture = RenderCanvas(true);
    const auto chosen = prompts_.savePicture(this, GetSpecialFolder(0), kSavePictureFilter);
    if (!chosen) return;
    const std::string name = SavePictureName(chosen->first, chosen->second);
    // The dialog asked about the name it was given; a completed name may hit another
    // file.
    if (name != chosen->first && QFileInfo::exists(QString::fromStdString(name)) &&
        !prompts_.query(this, QFileInfo(QString::fromStdString(name)).fileName().toStdString() +
                                  " already exists. Do you want to replace it?"))
        return;
    std::string error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = SavePictureReplacing(picture, name, &error);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        DebugLog("Save failed: " + name + ": " + error);
        prompts_.warning(this, "The picture was not saved to " + name + ".\n" + error);
        return;
    }
    saved_ = true;
    savedFingerprint_ = Fingerprint(picture);
}

bool TfrmPicDesigner::HasUnsavedWork() {
    if (!editorStore_ || (RootBitmap().IsEmpty() && Objects().empty())) return false;
    if (!savedFingerprint_) return true;
    // Saved once: ask only when the result would differ from the saved file. Rendering
    // drops the selection, which the user keeps if they stay.
    TSceneObject* selected = Selected();
    const std::size_t now = Fingerprint(RenderCanvas(true));
    Select(selected);
    return now != *savedFingerprint_;
}

void TfrmPicDesigner::PhotoCollage() {
    const std::string self = GetExePath();
    if (prompts_.runProgram(self, "-DiverUraz") != 0) DebugLog("Photo collage not started");
}

void TfrmPicDesigner::About() {
    prompts_.info(this, "Zentrox Pixmora v2.7");
}

// --- edit ------------------------------------------------------------------------------

void TfrmPicDesigner::ResetAll() {
    if (!RootBitmap().IsEmpty()) {
        RootBitmap().Assign(sourcePicture_);
        SizeCanvasToPicture();
    }
    DeleteObjects();
    Select(editorStore_);
    scene_->Repaint();
    FitCanvas();
}

void TfrmPicDesigner::DeleteSelected() {
    TSceneObject* s = Selected();
    if (!s || s == editorStore_ || s == designerRoot_ || !s->Parent()) return;
    Select(nullptr);
    s->Parent()->RemoveChild(s);
    Select(editorStore_);
    CanvasChanged();
}

void TfrmPicDesigner::CopySelected() {
    TSceneObject* s = Selected();
    if (!s) return;
    if (s == editorStore_) {
        const TSceneBitmap flat = RenderCanvas(true);
        QApplication::clipboard()->setImage(flat.Image());
        ObjectClipboard().clear();
    } else if (s == designerRoot_) {
        Select(nullptr);
        QApplication::clipboard()->setImage(RenderObjectImage(*designerRoot_, true));
    } else {
        QApplication::clipboard()->clear();
        ObjectClipboard() = s->ToText();
    }
}

void TfrmPicDesigner::Paste() {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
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
    CopySelected();
    Paste();
}

void TfrmPicDesigner::BringToFront() {
    TSceneObject* s = Selected();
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
    if (ZoomValue() > 5) SetZoomValue(ZoomValue() - 1);
}

void TfrmPicDesigner::ZoomIn() {
    if (ZoomValue() < 10) SetZoomValue(ZoomValue() + 1);
}

// --- crop --------------------------------------------------------------------------------

void TfrmPicDesigner::Crop() {
    if (!PrepareEdit()) return;
    const TSceneBitmap& pic = RootBitmap();
    if (pic.Width() <= 15 || pic.Height() <= 15) return;
    if (cropRect_) {
        CropCancel();
        return;
    }
    AutoZoomCanvas();
    const QRectF shown = editorStore_->BoundsInParent();
    cropRect_ = designerRoot_->Add<TSelectionObject>();
    cropRect_->SetName("CropRect");
    cropRect_->SetLine(0xFFFF0000u, 2);
    cropRect_->SetLimit(shown);
    cropRect_->SetBounds(shown.x(), shown.y(), shown.width() / 2, shown.height() / 2);
    cropRect_->KeepInside();
    const double bw = designerRoot_->Width();
    btnCropOk_->SetText(lang::BTN_CROP);
    btnCropOk_->SetBounds(bw - 270, 5, 130, 24);
    btnCropCancel_->SetText(lang::BTN_CANCEL);
    btnCropCancel_->SetBounds(bw - 130, 5, 120, 24);
    for (TButtonObject* b : {btnCropOk_, btnCropCancel_}) {
        b->SetVisible(true);
        b->BringToFront();
    }
    Select(nullptr);
    scene_->SetDesignMode(false);
    SetCropMode(true);
}

void TfrmPicDesigner::CropApply() {
    if (!cropRect_) return;
    // The buttons run outside crop mode's command lock.
    cropMode_ = false;
    const bool prepared = PrepareEdit();
    cropMode_ = true;
    if (!prepared) return;
    const QRectF rect = cropRect_->BoundsInParent();
    const TSceneBitmap rendering = RenderCanvas(false);
    const TSceneBitmap cut = CutPicture(rendering, rect, editorStore_->Position(), Zoom());
    RootBitmap().Assign(cut);
    editorStore_->SetBounds(rect.x(), rect.y(), rect.width(), rect.height());
    AutoZoomCanvas();
    CropCancel();
}

void TfrmPicDesigner::CropCancel() {
    if (cropRect_) {
        TSceneObject* rect = cropRect_;
        cropRect_ = nullptr;
        designerRoot_->RemoveChild(rect);
    }
    for (TButtonObject* b : {btnCropOk_, btnCropCancel_})
        b->SetVisible(false);
    SetCropMode(false);
    scene_->SetDesignMode(true);
    scene_->Repaint();
}

void TfrmPicDesigner::SetCropMode(bool on) {
    cropMode_ = on;
    UpdateCommandStates();
}

// --- rotate and flip ---------------------------------------------------------------------

void TfrmPicDesigner::RotateOrFlip(int mode) {
    TSceneObject* s = Selected();
    if (!s) return;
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
        if (mode == kRotateRight || mode == kRotateLeft) SizeCanvasToPicture();
    }
    AutoZoomCanvas();
}

void TfrmPicDesigner::Rotate(int degrees) {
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
    const TSceneBitmap& pic = RootBitmap();
    const int d = (pic.Width() > 600 && pic.Height() > 300) ? 10 : 5;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TSceneObject container;
    container.SetSize(pic.Width() + 2 * d, pic.Height() + 2 * d);
    auto* image = container.Add<TImageObject>();
    image->SetBitmap(pic);
    image->SetWrap(TContentWrap::Original);
    image->SetBounds(d, d, pic.Width(), pic.Height());
    auto* shadow = image->Add<TShadowEffect>();
    shadow->SetDistance(d);
    shadow->SetSoftness(0.4);
    shadow->SetDirection(45);
    shadow->SetShadowOpacity(0.6);
    shadow->SetColor(0xFF000000u);
    shadow->SetEnabled(true);
    TSceneBitmap result;
    result.AssignImage(RenderObjectImage(container, true));
    RootBitmap().Assign(result);
    SizeCanvasToPicture();
    QApplication::restoreOverrideCursor();
    AutoZoomCanvas();
}

void TfrmPicDesigner::Invert() {
    if (!PrepareEdit()) return;
    TBitmap32 work;
    RootBitmap().AssignTo(work);
    InvertChannels(work, chRGB);
    RootBitmap().AssignFrom(work);
    scene_->Repaint();
}

// --- context menu ------------------------------------------------------------------------

void TfrmPicDesigner::ShowContextMenu(TSceneObject* obj, QMenu& menu) {
    if (cropMode_ || !obj || obj == designerRoot_) return;
    // Items carry the icons of the menu commands they repeat.
    auto add = [&](const std::string& caption, const char* action, std::function<void()> run,
                   bool enabled = true) {
        QAction* a = menu.addAction(QString::fromStdString(caption));
        if (QAction* same = action ? Action(action) : nullptr) a->setIcon(same->icon());
        a->setEnabled(enabled);
        QObject::connect(a, &QAction::triggered, this, std::move(run));
        return a;
    };
    if (obj == editorStore_) {
        if (!history_->Empty()) add(lang::BTN_UNDO_CHANGES, "ActUndo", [this] { UndoLastEdit(); });
        add(lang::STR_EDIT_PIC, "ActOpen", [this] { OpenPicture(); });
        if (!ObjectClipboard().empty()) add(lang::BTN_PASTE, "ActPasteObj", [this] { Paste(); });
        return;
    }
    add(lang::BTN_SEND_BACK, "ActSendToBack", [this] { SendToBack(); });
    add(lang::BTN_BRING_FRONT, "ActBringToFront", [this] { BringToFront(); });
    add(lang::BTN_COPY, "ActCopyObj", [this] { CopySelected(); });
    add(lang::BTN_DUPLICATE, "ActDuplicate", [this] { Duplicate(); });
    add(lang::BTN_REMOVE, "ActDeleteObj", [this] { DeleteSelected(); });
    const TEditorDialogs& dialogs = EditorExtensions().dialogs;
    if (auto* text = obj->As<TTextObject>()) {
        menu.addSeparator();
        add(
            lang::BTN_TEXT_FONT, nullptr,
            [this, text] { EditorExtensions().dialogs.editText(*this, *text); },
            bool(dialogs.editText));
    }
    if (auto* shape = obj->As<TSceneShape>()) {
        if (!obj->As<TTextObject>()) menu.addSeparator();
        add(
            lang::BTN_PROPERTY, nullptr,
            [this, shape] { EditorExtensions().dialogs.editShape(*this, *shape); },
            bool(dialogs.editShape));
    }
}

} // namespace pixmora

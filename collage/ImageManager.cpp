/*
 * Keeps the collage window's photo list as a column of thumbnails on the scroll area's panel, each
 * bound to one photo name and one id. AddFiles creates a thumbnail per new name in the empty state
 * and queues a read. The loader decodes on worker threads and posts each result back to this
 * object's thread, where Arrived finds the thumbnail by id and either loads it or drops it.
 * Thumbnails report presses, box clicks and double-clicks through callbacks that the manager turns
 * into selection, deletion and its own OnDelete, OnReplace and OnUse. Layout must run after every
 * change to the list: it places the thumbnails, keeps each one's number equal to its index, sizes
 * the panel and reorders the waiting reads.
 */
#include "ImageManager.h"

#include "CollageError.h"
#include "DebugLog.h"
#include "GradientMasks.h"
#include "QtBridge.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>
#include <cmath>
#include <utility>

namespace pixmora {

namespace {

// Called from the member-initialiser list, so a null owner throws before any child widget is
// built.
TImageManager* RequireOwner(TImageManager* owner) {
    if (!owner) throw ECollageError("[Error] TImageThumbnail.Create() -- Parameter AOwner is nil.");
    return owner;
}

QScrollArea* RequireHost(QScrollArea* host) {
    if (!host)
        throw ECollageError(
            "[Error] TImageManager.Create() -- Parameter AScrollingControl is nil.");
    return host;
}

// TColor32 values are written as 0xAARRGGBB, so the alpha byte carries over into the QColor.
QColor Qc(TColor32 c) {
    return QColor::fromRgba(c);
}

} // namespace

// ---------------------------------------------------------------- thumbnail

TImageThumbnail::TImageThumbnail(TImageManager* owner, int size, QWidget* parent)
    : QFrame(parent), owner_(RequireOwner(owner)), size_(std::clamp(size, 60, 120)),
      picture_(new TImage32(this)), label_(new QLabel(this)) {
    // The frame is the square picture with the label strip under it; for size 100 that is 100 ×
    // 120.
    setFixedSize(size_, size_ + kLabelHeight);
    picture_->setGeometry(0, 0, size_, size_);
    picture_->SetResampler(TViewResampler::Linear);
    picture_->SetAlign(TViewAlign::Center);
    picture_->SetBackgroundStage(
        [this](QPainter& p, const QRect& bitmapRect) { PaintBackground(p, bitmapRect); });
    picture_->AddOverlayStage([this](QPainter& p, const QRect&) { PaintOverlay(p); });
    picture_->onMouseDown = [this](const TViewMouseEvent& e) { MouseDown(e); };
    picture_->onMouseMove = [this](const TViewMouseEvent& e) { MouseMove(e); };
    picture_->onMouseUp = [this](const TViewMouseEvent& e) { MouseUp(e); };
    picture_->onDoubleClick = [this](const TViewMouseEvent&) {
        if (state_ == tsLoaded && OnDblClick) OnDblClick(this);
    };
    // Watches the picture control for Leave, so that the hover flags are cleared when the pointer
    // goes off it.
    picture_->installEventFilter(this);
    label_->setGeometry(0, size_, size_, kLabelHeight);
    label_->setAlignment(Qt::AlignCenter);
}

void TImageThumbnail::SetSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    picture_->update();
}

// number_ starts at -1, so the first SetNumber(0) always writes the text; the label shows the
// number plus one, so index 0 reads "1".
void TImageThumbnail::SetNumber(int number) {
    if (number_ == number) return;
    number_ = number;
    label_->setText(QString::number(number + 1));
}

// A 20 × 20 box 3 pixels in from the bottom-right corner; for size 100 it spans 77..96 on both
// axes.
QRect TImageThumbnail::DeleteBox() const {
    return {size_ - 3 - 20, size_ - 3 - 20, 20, 20};
}

// The same size, 3 pixels left of the delete box; for size 100 it starts at x = 77 − 3 − 20 = 54.
QRect TImageThumbnail::ReplaceBox() const {
    const QRect d = DeleteBox();
    return {d.left() - 3 - 20, d.top(), 20, 20};
}

// The empty state is what lets Arrived accept the read result for this id later.
void TImageThumbnail::SetPending(const std::string& fileName, std::uint64_t id) {
    fileName_ = fileName;
    id_ = id;
    state_ = tsEmpty;
    picture_->setToolTip(QFileInfo(QString::fromStdString(fileName)).fileName());
}

// Blend mode and linear resampling are set on the bitmap before it is moved into the control; the
// loaded state then enables mouse handling and the boxes.
void TImageThumbnail::SetPicture(TBitmap32&& picture) {
    picture.SetDrawMode(dmBlend);
    picture.SetResampler(rkLinear);
    picture_->Bitmap() = std::move(picture);
    state_ = tsLoaded;
    FitPicture();
    picture_->Changed();
}

void TImageThumbnail::FitPicture() {
    const TBitmap32& b = picture_->Bitmap();
    if (b.Empty()) return;
    // A picture read at device pixels is shown 1:1 on the screen; a smaller one is
    // enlarged to fill the square.
    picture_->SetScale(std::min(double(size_) / b.Width(), double(size_) / b.Height()));
}

bool TImageThumbnail::LoadImageFile(const std::string& fileName) {
    // IndexOfFile also rejects names of other types by returning -1, so this check refuses only
    // names already in the list.
    if (fileName.empty() || fileName == fileName_ ||
        !QFileInfo(QString::fromStdString(fileName)).isFile() || owner_->IndexOfFile(fileName) >= 0)
        return false;
    // The decode runs at once on the calling thread, with the same decoder the loader uses, or the
    // default one when none was given.
    const auto picture =
        owner_->decoder_ ? owner_->decoder_(fileName, size_, owner_->PixelRatio())
                         : TThumbnailLoader::DefaultDecoder(fileName, size_, owner_->PixelRatio());
    // Nothing has been changed yet, so a failed read leaves the old photo, name and id in place.
    if (!picture || picture->Empty()) return false;
    // A read still waiting for the old photo must not land on the new one.
    if (owner_->loader_) owner_->loader_->Remove(id_);
    // A fresh id means a late result for the old id finds no thumbnail in Arrived and is dropped
    // there.
    SetPending(fileName, owner_->nextId_++);
    SetPicture(std::move(*picture));
    return true;
}

void TImageThumbnail::PaintBackground(QPainter& p, const QRect&) {
    p.fillRect(picture_->rect(), palette().button());
    // Exactly under the picture: at 200 % a picture of an odd number of device
    // pixels covers half a logical pixel, which a rounded rectangle would overshoot.
    const QRectF r = picture_->BitmapRectF();
    if (picture_->Bitmap().Empty() || r.isEmpty()) return;
    // The checker is rounded up to whole pixels, so a 60.5-wide rectangle gets 61, and it is
    // rebuilt only when that size changes.
    const int w = int(std::ceil(r.width())), h = int(std::ceil(r.height()));
    if (checker_.Width() != w || checker_.Height() != h) {
        checker_.SetSize(w, h);
        CheckerFill(checker_, checker_.BoundsRect(), true);
    }
    // The clip trims the extra rounded-up pixel back to the exact fractional rectangle.
    p.setClipRect(r);
    p.drawImage(r.topLeft(), WrapImage(std::as_const(checker_)));
}

void TImageThumbnail::PaintOverlay(QPainter& p) {
    const QRect r = picture_->rect();
    p.setBrush(Qt::NoBrush);
    if (!selected_) {
        p.setPen(QPen(Qc(0xFF000000), 1));
        // Shrinking by one keeps the 1-pixel outline inside the control, because QRect's right and
        // bottom are inclusive.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        return;
    }
    p.setPen(QPen(Qc(kSelectionColor), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // A 3-pixel pen centred 1.5 pixels inside the edge covers exactly the outer 3 pixels; the
    // boxes below are drawn only on a selected thumbnail.
    p.drawRect(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5));

    // Light top and left edges with dark bottom and right edges give a raised box; while pressed,
    // the colours swap and the box looks sunken. Antialiasing is off so the 1-pixel lines stay
    // crisp.
    const auto bevel = [&](const QRect& box) {
        TColor32 light = 0x7FEFEFEF, dark = 0x7F7F7F7F;
        if (pressed_) std::swap(light, dark);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(Qc(light), 1));
        p.drawLine(box.left(), box.top(), box.right(), box.top());
        p.drawLine(box.left(), box.top(), box.left(), box.bottom());
        p.setPen(QPen(Qc(dark), 1));
        p.drawLine(box.right(), box.top(), box.right(), box.bottom());
        p.drawLine(box.left(), box.bottom(), box.right(), box.bottom());
    };
    const QRect del = DeleteBox(), rep = ReplaceBox();
    if (hoverDelete_) bevel(del);
    if (hoverReplace_) bevel(rep);
    // Antialiasing goes back on for the glyphs. Each glyph is opaque while its box is hovered and
    // half-transparent otherwise, inset 4 pixels within its box.
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF d(del.left() + 4, del.top() + 4, del.width() - 8, del.height() - 8);
    p.setPen(QPen(Qc(hoverDelete_ ? 0xFFFF0000 : 0x7FFF0000), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(d.topLeft(), d.bottomRight());
    p.drawLine(d.bottomLeft(), d.topRight());
    p.setPen(QPen(Qc(hoverReplace_ ? 0xFF90EE90 : 0x7F00FF00), 2));
    p.drawEllipse(QRectF(rep.left() + 4, rep.top() + 4, rep.width() - 8, rep.height() - 8));
}

void TImageThumbnail::UpdateHover(QPoint pt) {
    hoverDelete_ = DeleteBox().contains(pt);
    hoverReplace_ = ReplaceBox().contains(pt);
}

// Only a left press on a loaded thumbnail selects it; the press also records which box it started
// over.
void TImageThumbnail::MouseDown(const TViewMouseEvent& e) {
    if (state_ != tsLoaded || e.button != Qt::LeftButton) return;
    SetSelected(true);
    pressed_ = true;
    UpdateHover({e.x, e.y});
    if (OnSelect) OnSelect(this);
}

void TImageThumbnail::MouseMove(const TViewMouseEvent& e) {
    if (state_ != tsLoaded) return;
    UpdateHover({e.x, e.y});
    // Repaints on every move, so the box highlights follow the pointer.
    picture_->update();
}

void TImageThumbnail::MouseUp(const TViewMouseEvent& e) {
    // A release without a matching press here, such as one that follows a press elsewhere, does
    // nothing.
    if (state_ != tsLoaded || !pressed_) return;
    pressed_ = false;
    UpdateHover({e.x, e.y});
    // The press selected the thumbnail, so the boxes act on one that was not
    // selected before. A delete handler may drop this thumbnail: it is destroyed
    // only after this returns, and the state says whether to repaint.
    if (hoverDelete_) {
        if (OnDelete) OnDelete(this);
    } else if (hoverReplace_) {
        if (OnReplace) OnReplace(this);
    }
    // The manager's Delete marks the thumbnail as deleting before its handler runs, so a deleted
    // thumbnail skips this repaint.
    if (state_ == tsLoaded) picture_->update();
}

bool TImageThumbnail::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picture_ && event->type() == QEvent::Leave) {
        const bool was = hoverDelete_ || hoverReplace_;
        hoverDelete_ = hoverReplace_ = false;
        if (was) picture_->update();
    }
    // The event is always passed on; the filter only observes it.
    return QFrame::eventFilter(watched, event);
}

void TImageThumbnail::mousePressEvent(QMouseEvent* e) {
    e->accept(); // a press on the label is not a press on the empty list
}

// ---------------------------------------------------------------- manager

TImageManager::TImageManager(QScrollArea* host, int thumbnailSize,
                             TThumbnailLoader::TDecoder decoder)
    : host_(RequireHost(host)), size_(std::clamp(thumbnailSize, 60, 120)),
      decoder_(std::move(decoder)) {
    // An existing scroll-area widget is reused. ownPanel_ records when the panel was created here,
    // so the destructor deletes only a panel it made.
    panel_ = host->widget();
    if (!panel_) {
        panel_ = new QWidget;
        host->setWidget(panel_);
        ownPanel_ = true;
    }
    panel_->installEventFilter(this);
    // When the window destroys the panel first, its thumbnails go with it.
    connect(panel_.data(), &QObject::destroyed, this, [this] {
        // The thumbnails were children of the panel and are already gone, so the pointers are only
        // forgotten here and never deleted.
        thumbnails_.clear();
        current_ = -1;
        if (loader_) loader_->Clear();
    });
    // Two worker threads read with the same decoder. Each result is wrapped in a shared_ptr so the
    // posted lambda can hold it by copy, and the queued call runs Arrived on this object's thread.
    loader_ = std::make_unique<TThumbnailLoader>(
        [this](std::uint64_t id, std::unique_ptr<TBitmap32> picture) {
            std::shared_ptr<TBitmap32> shared(std::move(picture));
            QMetaObject::invokeMethod(
                this, [this, id, shared] { Arrived(id, shared); }, Qt::QueuedConnection);
        },
        2, decoder_);
}

TImageManager::~TImageManager() {
    // Resetting the loader first means no result can be posted while the thumbnails are being
    // destroyed.
    loader_.reset(); // waits for the reads under way
    if (!panel_) return;
    panel_->removeEventFilter(this);
    disconnect(panel_.data(), nullptr, this, nullptr);
    for (TImageThumbnail* t : thumbnails_)
        delete t;
    thumbnails_.clear();
    // The panel is taken back from the host only when it was made here and is still the host's
    // widget.
    if (ownPanel_ && host_ && host_->widget() == panel_) delete host_->takeWidget();
}

bool TImageManager::AcceptedType(const std::string& fileName) {
    // Only the last suffix counts, in lower case, so "A.JPG" is accepted and "a.png.txt" is not.
    const QString ext = QFileInfo(QString::fromStdString(fileName)).suffix().toLower();
    return ext == "bmp" || ext == "jpg" || ext == "jpeg" || ext == "png";
}

int TImageManager::IndexOfFile(const std::string& fileName) const {
    if (fileName.empty() || !AcceptedType(fileName) ||
        !QFileInfo(QString::fromStdString(fileName)).isFile())
        return -1;
    for (std::size_t i = 0; i < thumbnails_.size(); ++i)
        if (thumbnails_[i]->FileName() == fileName) return int(i);
    return -1;
}

double TImageManager::PixelRatio() const {
    const double ratio = panel_ ? panel_->devicePixelRatioF() : 1.0;
    // Never below 1, so reads are never made smaller than the logical thumbnail size.
    return std::max(1.0, ratio);
}

int TImageManager::AddFiles(const std::vector<std::string>& fileNames) {
    // Once the panel is gone, nothing is added.
    if (!panel_) return Count();
    for (const std::string& name : fileNames) {
        // Duplicates within one call are skipped too, because each new thumbnail is listed before
        // the next name is checked.
        if (name.empty() || IndexOfFile(name) >= 0 || !AcceptedType(name) ||
            !QFileInfo(QString::fromStdString(name)).isFile())
            continue;
        auto* t = new TImageThumbnail(this, size_, panel_);
        t->OnSelect = [this](TImageThumbnail* th) { Select(th); };
        t->OnDelete = [this](TImageThumbnail* th) { Delete(th); };
        t->OnReplace = [this](TImageThumbnail* th) {
            if (OnReplace) OnReplace(th);
        };
        t->OnDblClick = [this](TImageThumbnail* th) {
            if (OnUse) OnUse(th);
        };
        // The placeholder gets its name and id before the read is queued, so the list shows the
        // entry at once.
        t->SetPending(name, nextId_++);
        thumbnails_.push_back(t);
        QueueRead(t);
    }
    // One Layout after the whole batch numbers and places all the new thumbnails together.
    Layout();
    return Count();
}

void TImageManager::QueueRead(TImageThumbnail* t) {
    loader_->Add(t->Id(), t->FileName(), size_, PixelRatio());
}

void TImageManager::Arrived(std::uint64_t id, std::shared_ptr<TBitmap32> picture) {
    const auto it = std::find_if(thumbnails_.begin(), thumbnails_.end(),
                                 [id](TImageThumbnail* t) { return t->Id() == id; });
    // An unknown id belongs to a dropped or reloaded thumbnail; a state other than empty means the
    // picture is already loaded or being deleted. Either way the result is ignored.
    if (it == thumbnails_.end() || (*it)->State() != TImageThumbnail::tsEmpty) return;
    const int index = int(it - thumbnails_.begin());
    if (!picture || picture->Empty()) {
        DebugLog("Cannot read the picture " + (*it)->FileName() + ": left out of the photo list");
        Drop(index);
        // Keeps current_ on the same thumbnail: with current 3 and index 1 dropped, current
        // becomes 2; dropping the current one clears it.
        if (current_ == index)
            current_ = -1;
        else if (current_ > index)
            --current_;
        Layout();
        return;
    }
    (*it)->SetPicture(std::move(*picture));
}

void TImageManager::Drop(int index) {
    TImageThumbnail* t = thumbnails_[std::size_t(index)];
    thumbnails_.erase(thumbnails_.begin() + index);
    // Removing the id from the loader cancels a read still waiting for this thumbnail.
    loader_->Remove(t->Id());
    t->hide();
    t->deleteLater(); // it may be inside its own mouse handling
}

void TImageManager::Clear() {
    if (thumbnails_.empty()) return;
    DeselectAll();
    // Clearing the loader first stops the waiting reads before the thumbnails go, one at a time
    // from the end.
    loader_->Clear();
    while (!thumbnails_.empty())
        Drop(Count() - 1);
    current_ = -1;
    Layout();
}

void TImageManager::DeselectAll() {
    for (TImageThumbnail* t : thumbnails_)
        t->SetSelected(false);
}

void TImageManager::Select(TImageThumbnail* t) {
    DeselectAll();
    t->SetSelected(true);
    // Layout keeps Number equal to the list index, so current_ is the thumbnail's position.
    current_ = t->Number();
}

void TImageManager::Delete(TImageThumbnail* t) {
    if (std::find(thumbnails_.begin(), thumbnails_.end(), t) == thumbnails_.end()) return;
    // Marking first lets the handler, MouseUp and Arrived all see this thumbnail as being deleted.
    t->MarkDeleting();
    if (OnDelete) OnDelete(t);
    // The handler may have changed the list: look the thumbnail up again.
    const auto it = std::find(thumbnails_.begin(), thumbnails_.end(), t);
    if (it != thumbnails_.end()) Drop(int(it - thumbnails_.begin()));
    Layout();
    // Nothing is current after a delete, even when another thumbnail was selected.
    current_ = -1;
}

void TImageManager::MoveCurrentUp() {
    if (current_ <= 0 || current_ >= Count()) return;
    // Example: current 2 swaps with index 1; Layout renumbers the two, and current_ moves to 1 so
    // it still points at the moved photo.
    std::swap(thumbnails_[std::size_t(current_)], thumbnails_[std::size_t(current_ - 1)]);
    Layout();
    --current_;
}

void TImageManager::MoveCurrentDown() {
    // The upper bound is Count() − 1, so the last thumbnail cannot move down.
    if (current_ < 0 || current_ >= Count() - 1) return;
    std::swap(thumbnails_[std::size_t(current_)], thumbnails_[std::size_t(current_ + 1)]);
    Layout();
    ++current_;
}

void TImageManager::Files(std::vector<std::string>& out) const {
    out.clear();
    for (const TImageThumbnail* t : thumbnails_)
        out.push_back(t->FileName());
}

void TImageManager::Layout() {
    if (!panel_) return;
    // Updates are off while the thumbnails move, so the panel repaints once rather than once per
    // thumbnail.
    panel_->setUpdatesEnabled(false);
    const int panelHeight = size_ + TImageThumbnail::kLabelHeight;
    std::vector<std::uint64_t> order;
    order.reserve(thumbnails_.size());
    for (std::size_t i = 0; i < thumbnails_.size(); ++i) {
        TImageThumbnail* t = thumbnails_[i];
        const int n = int(i);
        // Row n sits at kGap × (n + 1) + n × (size + label); with size 100, row 2 is at 30 + 240 =
        // 270.
        t->move(kMargin, kGap * (n + 1) + n * panelHeight);
        t->SetNumber(n);
        t->show();
        order.push_back(t->Id());
    }
    const int n = Count();
    // The height follows the same formula as a row's top for n = Count(), so it ends one gap below
    // the last thumbnail.
    const QSize content(kMargin + size_ + kMargin, kGap * (n + 1) + n * panelHeight);
    panel_->setMinimumSize(content);
    // A scroll area that does not resize its widget gets the panel grown to at least the viewport,
    // so clicks on the empty space below the list still reach the panel.
    if (host_ && !host_->widgetResizable())
        panel_->resize(content.expandedTo(host_->viewport()->size()));
    panel_->setUpdatesEnabled(true);
    loader_->Reorder(order); // waiting reads follow the display order
}

bool TImageManager::eventFilter(QObject* watched, QEvent* event) {
    // Presses on thumbnails are accepted by them and never reach the panel, so only clicks on the
    // empty space end up here.
    if (watched == panel_ && event->type() == QEvent::MouseButtonPress) {
        // A click on the empty part of the list: nothing is current any more.
        DeselectAll();
        current_ = -1;
        Layout();
    }
    return QObject::eventFilter(watched, event);
}

void TImageManager::WaitForPictures() {
    loader_->WaitIdle();
    // Waiting alone is not enough: the results are queued calls to Arrived, and this delivers them
    // now.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

} // namespace pixmora

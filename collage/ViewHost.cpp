/*
 * Lets a tool borrow an image view for a while. The constructor saves the view's mouse, resize and
 * scroll handlers and its background stage; the destructor puts them back, removes this host's
 * overlay and resets the cursor. Each method checks view_ first and does nothing once it is null.
 */
#include "ViewHost.h"

#include <QScrollBar>

namespace pixmora {

TViewHost::TViewHost(TImage32* view) : view_(view) {
    mouseDown_ = view->onMouseDown;
    mouseMove_ = view->onMouseMove;
    mouseUp_ = view->onMouseUp;
    doubleClick_ = view->onDoubleClick;
    resize_ = view->onResize;
    scroll_ = view->onScroll;
    background_ = view->BackgroundStage();
}

TViewHost::~TViewHost() {
    TImage32* v = view_.data();
    if (!v) return;
    v->onMouseDown = mouseDown_;
    v->onMouseMove = mouseMove_;
    v->onMouseUp = mouseUp_;
    v->onDoubleClick = doubleClick_;
    v->onResize = resize_;
    v->onScroll = scroll_;
    // The background is restored only if SetBackground was called, so a host that never set one
    // leaves the view's current background alone.
    if (backgroundSet_) v->SetBackgroundStage(background_);
    if (overlayId_) v->RemoveOverlayStage(overlayId_);
    v->unsetCursor();
}

void TViewHost::AddOverlay(TPaintStage stage) {
    if (!view_) return;
    // A host keeps at most one overlay: the previous one is removed before the new one is added.
    if (overlayId_) view_->RemoveOverlayStage(overlayId_);
    overlayId_ = view_->AddOverlayStage(std::move(stage));
}

void TViewHost::SetBackground(TPaintStage stage) {
    if (!view_) return;
    backgroundSet_ = true;
    view_->SetBackgroundStage(std::move(stage));
}

int TViewHost::ClientWidth() const {
    if (!view_) return 0;
    int w = view_->width();
    // The width excludes a visible vertical scrollbar. For example, a view 400 wide with a
    // 15-pixel bar gives 385.
    if (auto* sv = qobject_cast<TImgView32*>(view_.data()))
        if (sv->VertScrollBar()->isVisibleTo(sv)) w -= sv->VertScrollBar()->sizeHint().width();
    return w;
}

double TViewHost::PixelRatio() const {
    const double r = view_ ? view_->devicePixelRatioF() : 1.0;
    // A ratio of zero or less becomes 1, so callers can always divide by it.
    return r > 0 ? r : 1.0;
}

} // namespace pixmora

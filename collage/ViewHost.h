#pragma once
// A component that draws into an image view it does not own takes over the view's
// mouse, resize and scroll handlers and adds an overlay stage. TViewHost keeps what
// it replaced and puts exactly that back when the component goes, unless the view
// went first.

#include "ImageView.h"

#include <QPointer>

namespace pixmora {

class TViewHost {
public:
    explicit TViewHost(TImage32* view);
    ~TViewHost();
    TViewHost(const TViewHost&) = delete;
    TViewHost& operator=(const TViewHost&) = delete;

    // Nullptr once the view is destroyed.
    TImage32* View() const { return view_.data(); }
    // Adds the component's overlay stage (removed again on release).
    void AddOverlay(TPaintStage stage);
    void SetBackground(TPaintStage stage);
    // The view's client width: without a vertical scroll bar that shows.
    int ClientWidth() const;
    // Device pixels per logical pixel of the view's screen.
    double PixelRatio() const;

private:
    QPointer<TImage32> view_;
    std::function<void(const TViewMouseEvent&)> mouseDown_, mouseMove_, mouseUp_, doubleClick_;
    std::function<void()> resize_, scroll_;
    TPaintStage background_;
    bool backgroundSet_ = false;
    int overlayId_ = 0;
};

} // namespace pixmora

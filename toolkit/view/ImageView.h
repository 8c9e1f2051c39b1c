#pragma once
// Image views: TImage32 shows one TBitmap32 scaled and aligned in a widget, with
// layers over it and paint stages around them; TImgView32 adds scroll bars.
//
// Painting runs in stages: the background stage (replaceable), the bitmap, the
// layers in order, then any overlay stages the caller added, and last the rubber
// band drawn with DrawRubberBand. Stage handlers paint in control (widget)
// coordinates.
//
// Mapping: ControlToBitmap rounds down (the pixel under a control point),
// BitmapToControl rounds to nearest.
#include "Bitmap32.h"
#include "ViewLayers.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QScrollBar;

namespace pixmora {

// Stretch fills the view, each axis scaled on its own (the scale is then ignored).
enum class TViewAlign { Center, TopLeft, Stretch };
// Display resampling of the bitmap when scaled: nearest shows pixel blocks when zoomed in.
enum class TViewResampler { Nearest, Linear };

// Mouse input in control coordinates; `layer` is the topmost visible layer under the
// point that accepts the mouse (nullptr when none).
struct TViewMouseEvent {
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    int x = 0, y = 0;
    TCustomLayer* layer = nullptr;
};

// A paint stage handler: paints in control coordinates; `bitmapRect` is where the
// bitmap lies in the control.
using TPaintStage = std::function<void(QPainter& painter, const QRect& bitmapRect)>;

class TImage32 : public QWidget {
    Q_OBJECT
public:
    explicit TImage32(QWidget* parent = nullptr);
    ~TImage32() override;

    // The shown image. After changing its pixels or size call Changed() (the bitmap's
    // own change notification does it too).
    TBitmap32& Bitmap() { return bitmap_; }
    const TBitmap32& Bitmap() const { return bitmap_; }
    void SetBitmap(const TBitmap32& b);
    void Changed(); // repaints and re-lays out after a bitmap change
    // Repaints only where the pixels of `bitmapRect` show (brush strokes, local edits
    // that keep the size): the control rectangle covering it, one pixel larger.
    void Changed(const TRect& bitmapRect);
    // The control rectangle that covers a bitmap rectangle, one pixel larger all round.
    QRect BitmapRectToControl(const TRect& bitmapRect) const;

    double Scale() const { return scale_; }
    void SetScale(double s); // > 0
    TViewAlign Align() const { return align_; }
    void SetAlign(TViewAlign a);
    TViewResampler Resampler() const { return resampler_; }
    void SetResampler(TViewResampler r);
    // The cursor over the view where no layer asks for one of its own.
    void SetViewCursor(Qt::CursorShape shape);

    // --- paint stages ---
    // Replaces the background stage (nullptr: the default, the palette's window colour).
    void SetBackgroundStage(TPaintStage stage);
    // The background stage set last (empty for the default), so a component that
    // replaces it can put it back.
    const TPaintStage& BackgroundStage() const { return background_; }
    // Adds a stage painted after the layers; returns its id for RemoveOverlayStage.
    int AddOverlayStage(TPaintStage stage);
    void RemoveOverlayStage(int id);

    // --- mapping ---
    // The bitmap's rectangle in control coordinates (scaled, aligned, scrolled).
    QRect BitmapRect() const;
    QRectF BitmapRectF() const;
    QPoint ControlToBitmap(QPoint p) const; // rounds down
    QPointF ControlToBitmapF(QPointF p) const;
    QPoint BitmapToControl(QPoint p) const; // rounds to nearest
    QPointF BitmapToControlF(QPointF p) const;

    // --- rubber band: a not-xor frame over everything, in control coordinates ---
    void DrawRubberBand(const QRect& r);
    void ClearRubberBand();
    QRect RubberBand() const { return rubberBand_; }

    // --- layers (owned by the view, painted in order over the bitmap) ---
    template <class T, class... A> T* AddLayer(A&&... args) {
        auto layer = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = layer.get();
        AdoptLayer(std::move(layer));
        return raw;
    }
    void RemoveLayer(TCustomLayer* layer); // deletes it
    void ClearLayers();
    int LayerCount() const { return int(layers_.size()); }
    TCustomLayer* Layer(int i) const { return layers_.at(std::size_t(i)).get(); }
    TCustomLayer* LayerAt(QPointF controlPos) const;

    // --- events (control coordinates) ---
    std::function<void(const TViewMouseEvent&)> onMouseDown;
    std::function<void(const TViewMouseEvent&)> onMouseMove;
    std::function<void(const TViewMouseEvent&)> onMouseUp;
    std::function<void(const TViewMouseEvent&)> onDoubleClick;
    std::function<void()> onResize;
    std::function<void()> onScroll; // TImgView32: the visible part moved
    std::function<void()> onScaleChange;

    // Draws the whole view (all stages) into `p`, as paintEvent does.
    void PaintView(QPainter& p);
    // Draws the part `area` (control coordinates) of the view into an image of that
    // size at the widget's device pixel ratio; only that part is painted.
    QImage RenderArea(const QRect& area);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

    // The area the bitmap is laid out in, and the scroll offset (TImgView32).
    virtual QRect ViewportRect() const { return rect(); }
    virtual QPointF ScrollOffset() const { return {}; }
    // Whether the bitmap is scrolled (not aligned) horizontally or vertically.
    virtual bool ScrollsX() const { return false; }
    virtual bool ScrollsY() const { return false; }
    virtual void LayoutChanged() {}

private:
    void AdoptLayer(std::unique_ptr<TCustomLayer> layer);
    // Control pixels per bitmap pixel along each axis.
    double ScaleX() const;
    double ScaleY() const;
    TViewMouseEvent MakeEvent(QMouseEvent* e, Qt::MouseButton button) const;

    TBitmap32 bitmap_;
    double scale_ = 1;
    TViewAlign align_ = TViewAlign::Center;
    TViewResampler resampler_ = TViewResampler::Nearest;
    Qt::CursorShape viewCursor_ = Qt::ArrowCursor;
    TPaintStage background_;
    std::vector<std::pair<int, TPaintStage>> overlays_;
    int nextStageId_ = 1;
    QRect rubberBand_;
    std::vector<std::unique_ptr<TCustomLayer>> layers_;
    TCustomLayer* mouseLayer_ = nullptr; // layer that took the press
};

// TImage32 with scroll bars that appear when the scaled bitmap exceeds the view.
class TImgView32 : public TImage32 {
    Q_OBJECT
public:
    explicit TImgView32(QWidget* parent = nullptr);
    bool ScrollBarsVisible() const { return scrollBars_; }
    void SetScrollBarsVisible(bool v);
    QPoint ScrollPosition() const;
    void ScrollTo(QPoint p); // clamped to the scroll ranges
    void Scroll(int dx, int dy) { ScrollTo(ScrollPosition() + QPoint(dx, dy)); }
    void ScrollToCenter(QPoint bitmapPoint);
    QScrollBar* HorzScrollBar() const { return hbar_; }
    QScrollBar* VertScrollBar() const { return vbar_; }

protected:
    QRect ViewportRect() const override;
    QPointF ScrollOffset() const override;
    bool ScrollsX() const override;
    bool ScrollsY() const override;
    void LayoutChanged() override;
    void resizeEvent(QResizeEvent*) override;
    void wheelEvent(QWheelEvent*) override;

private:
    QScrollBar* hbar_;
    QScrollBar* vbar_;
    bool scrollBars_ = true;
    bool updating_ = false;
};

} // namespace pixmora

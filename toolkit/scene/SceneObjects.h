#pragma once
// The non-shape kinds: background, image, selection rectangle and button.
#include "SceneObject.h"

#include <QImage>

#include <vector>

namespace pixmora {

// Fills its box with a brush: a tiled bitmap (the usual backdrop), a colour or nothing.
class TBackgroundObject : public TSceneObject {
public:
    TSceneKind Kind() const override { return TSceneKind::Background; }
    const char* ClassName() const override { return "Background"; }
    const TSceneBrush& Fill() const { return fill_; }
    void SetFill(TSceneBrush b);
    void Paint(QPainter& p) const override;

protected:
    std::unique_ptr<TSceneObject> CloneSelf() const override;
    void WriteProperties(TSceneTextWriter& w) const override;
    bool ReadProperty(const std::string& key, TSceneTextValue& value) override;

private:
    TSceneBrush fill_;
};

// Shows a bitmap: at its own pixel size anchored top-left (Original), fitted into the
// box keeping its aspect (Fit, the default) or stretched over the box (Stretch).
//
// Bitmap() is the object's own picture; after changing its pixels call
// BitmapChanged() so cached drawings are refreshed.
class TImageObject : public TSceneObject {
public:
    TImageObject();
    ~TImageObject() override;
    TSceneKind Kind() const override { return TSceneKind::Image; }
    const char* ClassName() const override { return "Image"; }
    TSceneBitmap& Bitmap() { return *bitmap_; }
    const TSceneBitmap& Bitmap() const { return *bitmap_; }
    // Replaces the picture with a copy of `b`.
    void SetBitmap(const TSceneBitmap& b);
    void BitmapChanged();
    TContentWrap Wrap() const { return wrap_; }
    void SetWrap(TContentWrap w);
    // Rectangle (local coordinates) the picture is drawn into.
    QRectF PictureRect() const;
    void Paint(QPainter& p) const override;

protected:
    std::unique_ptr<TSceneObject> CloneSelf() const override;
    void WriteProperties(TSceneTextWriter& w) const override;
    bool ReadProperty(const std::string& key, TSceneTextValue& value) override;

private:
    std::unique_ptr<TSceneBitmap> bitmap_;
    TContentWrap wrap_ = TContentWrap::Fit;
    // Halved copies (2 x 2 averages) for reduced display, made once per picture:
    // level k is 1 / 2^k of the size. Keyed by the picture's cache key.
    const QImage& Level(int k) const;
    mutable std::vector<QImage> levels_;
    mutable qint64 levelsKey_ = 0;
};

// A rubber-band rectangle the user moves and resizes with its own handles while the
// scene is NOT in design mode (crop frames). It stays inside its limit rectangle:
// the parent's box unless SetLimit() gave one (parent coordinates).
class TSelectionObject : public TSceneObject {
public:
    TSelectionObject();
    TSceneKind Kind() const override { return TSceneKind::Selection; }
    const char* ClassName() const override { return "Selection"; }
    TColor32 LineColor() const { return lineColor_; }
    double LineWidth() const { return lineWidth_; }
    void SetLine(TColor32 color, double width);
    bool ShowHandles() const { return showHandles_; }
    void SetShowHandles(bool v);
    double MinSize() const { return minSize_; }
    void SetMinSize(double s);
    void SetLimit(QRectF parentRect); // empty rect: the parent's box
    QRectF Limit() const;             // the effective limit
    // Moves and sizes the rectangle to lie inside the limit.
    void KeepInside();
    // Fired while the user drags it or a handle.
    std::function<void(TSelectionObject&)> onTrack;

    void Paint(QPainter& p) const override;
    double PaintMargin() const override;
    bool HitLocal(QPointF local) const override;
    bool HandleMouseDown(const TSceneMouseEvent& e) override;
    bool HandleMouseMove(const TSceneMouseEvent& e) override;
    bool HandleMouseUp(const TSceneMouseEvent& e) override;
    Qt::CursorShape CursorAt(QPointF local) const override;

protected:
    std::unique_ptr<TSceneObject> CloneSelf() const override;
    void WriteProperties(TSceneTextWriter& w) const override;
    bool ReadProperty(const std::string& key, TSceneTextValue& value) override;

private:
    int HandleAt(QPointF local) const; // -1 none, 0..7 handles, 8 body
    TColor32 lineColor_ = 0xFFFF0000u;
    double lineWidth_ = 2;
    bool showHandles_ = true;
    double minSize_ = 4;
    QRectF limit_;
    int dragPart_ = -1;
    QPointF dragStart_;
    QRectF dragRect_;
};

// A push button drawn by the scene; onClick fires on a left click outside design mode.
class TButtonObject : public TSceneObject {
public:
    TButtonObject();
    TSceneKind Kind() const override { return TSceneKind::Button; }
    const char* ClassName() const override { return "Button"; }
    const std::string& Text() const { return text_; }
    void SetText(std::string text);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e);
    void Paint(QPainter& p) const override;
    bool HandleMouseDown(const TSceneMouseEvent& e) override;
    bool HandleMouseUp(const TSceneMouseEvent& e) override;

protected:
    std::unique_ptr<TSceneObject> CloneSelf() const override;
    void WriteProperties(TSceneTextWriter& w) const override;
    bool ReadProperty(const std::string& key, TSceneTextValue& value) override;

private:
    std::string text_;
    bool enabled_ = true;
    bool pressed_ = false;
};

} // namespace pixmora

#pragma once
// Shapes: objects with a fill and a stroke brush, a stroke thickness and a dash.
// A stroked shape keeps its stroke inside its box (the outline is inset by half the
// thickness), so rendering an object into a bitmap of its own size loses nothing.
#include "SceneObject.h"

#include <QPainterPath>

namespace pixmora {

class TSceneShape : public TSceneObject {
public:
    bool IsShape() const override { return true; }

    // A new shape fills with solid "#FFE0E0E0" and strokes solid "#FF000000", 1 wide.
    const TSceneBrush& Fill() const { return fill_; }
    void SetFill(TSceneBrush b);
    void SetFillColor(TColor32 c) { SetFill(TSceneBrush::Solid(c)); } // style becomes solid
    const TSceneBrush& Stroke() const { return stroke_; }
    void SetStroke(TSceneBrush b);
    // Changes the stroke colour; a shape without stroke becomes solid-stroked.
    void SetStrokeColor(TColor32 c) { SetStroke(TSceneBrush::Solid(c)); }
    double StrokeThickness() const { return strokeThickness_; }
    void SetStrokeThickness(double t); // negative counts as 0
    TStrokeDash StrokeDash() const { return dash_; }
    void SetStrokeDash(TStrokeDash d);

protected:
    TSceneShape();
    void CopyShapeFrom(const TSceneShape& o);
    void WriteProperties(TSceneTextWriter& w) const override;
    bool ReadProperty(const std::string& key, TSceneTextValue& value) override;
    // True when a stroke is drawn (style not none, thickness > 0).
    bool HasStroke() const;
    // The local box inset by half the stroke thickness (when stroked).
    QRectF ShapeRect() const;
    // Fills and strokes `path` with this shape's brushes.
    void PaintPath(QPainter& p, const QPainterPath& path, bool fill = true) const;

    TSceneBrush fill_ = TSceneBrush::Solid(0xFFE0E0E0u);
    TSceneBrush stroke_ = TSceneBrush::Solid(0xFF000000u);
    double strokeThickness_ = 1;
    TStrokeDash dash_ = TStrokeDash::Solid;
};

class TRectangleObject : public TSceneShape {
public:
    TSceneKind Kind() const override { return TSceneKind::Rectangle; }
    const char* ClassName() const override { return "Rectangle"; }
    double CornerRadius() const { return radius_; }
    void SetCornerRadius(double r);
    void Paint(QPainter& p) const override;
    bool HitLocal(QPointF local) const override;

protected:
    std::unique_ptr<TSceneObject> CloneSelf() const override;
    void WriteProperties(TSceneTextWriter& w) const override;
    bool ReadProperty(const std::string& key, TSceneTextValue& value) override;

private:
    double radius_ = 0;
};

// Where a speech-balloon pointer of an ellipse points: nowhere, or to a corner of
// its box (the pointer's tip is that corner, so it stays inside the box).
enum class TBalloonPosition { None, TopLeft, TopRight, BottomLeft, BottomRight };

class TEllipseObject : public TSceneShape {
public:
    TSceneKind Kind() const override { return TSceneKind::Ellipse; }
    const char* ClassName() const override { return "Ellipse"; }
    TBalloonPosition Balloon() const { return balloon_; }
    void SetBalloon(TBalloonPosition b);
    // The outline: the ellipse, united with the pointer when there is one.
    QPainterPath Outline() const;
    void Paint(QPainter& p) const override;
    bool HitLocal(QPointF local) const override;

protected:
    std::unique_ptr<TSceneObject> CloneSelf() const override;
    void WriteProperties(TSceneTextWriter& w) const override;
    bool ReadProperty(const std::string& key, TSceneTextValue& value) override;

private:
    TBalloonPosition balloon_ = TBalloonPosition::None;
};

// Where a line runs inside its box.
enum class TLineKind {
    Diagonal,   // top-left to bottom-right corner
    Horizontal, // through the vertical middle, left to right
    Vertical    // through the horizontal middle, top to bottom
};

// A straight line drawn with the stroke brush (the fill is not used). Round caps.
class TLineObject : public TSceneShape {
public:
    TLineObject();
    TSceneKind Kind() const override { return TSceneKind::Line; }
    const char* ClassName() const override { return "Line"; }
    TLineKind LineKind() const { return lineKind_; }
    void SetLineKind(TLineKind k);
    // Start and end point in local coordinates.
    QPointF StartPoint() const;
    QPointF EndPoint() const;
    void Paint(QPainter& p) const override;
    bool HitLocal(QPointF local) const override;

protected:
    std::unique_ptr<TSceneObject> CloneSelf() const override;
    void WriteProperties(TSceneTextWriter& w) const override;
    bool ReadProperty(const std::string& key, TSceneTextValue& value) override;
    TLineKind lineKind_ = TLineKind::Diagonal;
};

// A line with an arrow head of EndCapSize() at its end point. Runs horizontally
// through its box by default.
class TArrowObject : public TLineObject {
public:
    TArrowObject();
    TSceneKind Kind() const override { return TSceneKind::Arrow; }
    const char* ClassName() const override { return "Arrow"; }
    double EndCapSize() const { return capSize_; }
    void SetEndCapSize(double s);
    void Paint(QPainter& p) const override;
    double PaintMargin() const override;

protected:
    std::unique_ptr<TSceneObject> CloneSelf() const override;
    void WriteProperties(TSceneTextWriter& w) const override;
    bool ReadProperty(const std::string& key, TSceneTextValue& value) override;

private:
    double capSize_ = 20;
};

// An outline in SVG path syntax, scaled to the box (stretched by default).
class TPathObject : public TSceneShape {
public:
    TSceneKind Kind() const override { return TSceneKind::Path; }
    const char* ClassName() const override { return "Path"; }
    const std::string& PathData() const { return data_; }
    // Sets the path text. Returns false (and keeps the text, drawing nothing) when it
    // does not parse; `error` then says why.
    bool SetPathData(std::string data, std::string* error = nullptr);
    TContentWrap Wrap() const { return wrap_; }
    void SetWrap(TContentWrap w);
    // The parsed outline in its own coordinates (empty when the text is invalid).
    const QPainterPath& SourcePath() const { return path_; }
    // The outline mapped into the local box.
    QPainterPath LocalPath() const;
    void Paint(QPainter& p) const override;
    bool HitLocal(QPointF local) const override;

protected:
    std::unique_ptr<TSceneObject> CloneSelf() const override;
    void WriteProperties(TSceneTextWriter& w) const override;
    bool ReadProperty(const std::string& key, TSceneTextValue& value) override;

private:
    std::string data_;
    QPainterPath path_;
    TContentWrap wrap_ = TContentWrap::Stretch;
};

// Text in its box, painted with the fill brush. A new text has no stroke.
class TTextObject : public TSceneShape {
public:
    TTextObject();
    TSceneKind Kind() const override { return TSceneKind::Text; }
    const char* ClassName() const override { return "Text"; }
    const std::string& Text() const { return text_; } // UTF-8
    void SetText(std::string text);
    const std::string& FontFamily() const { return family_; }
    void SetFontFamily(std::string family);
    double FontSize() const { return fontSize_; } // points at 96 dpi (1 pt = 4/3 px)
    void SetFontSize(double size);
    unsigned FontStyle() const { return fontStyle_; } // TFontStyle bits
    void SetFontStyle(unsigned style);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool w);
    TTextAlign HorzAlign() const { return hAlign_; }
    TTextAlign VertAlign() const { return vAlign_; }
    void SetAlign(TTextAlign horizontal, TTextAlign vertical);
    void Paint(QPainter& p) const override;

protected:
    std::unique_ptr<TSceneObject> CloneSelf() const override;
    void WriteProperties(TSceneTextWriter& w) const override;
    bool ReadProperty(const std::string& key, TSceneTextValue& value) override;

private:
    std::string text_;
    std::string family_ = "Tahoma";
    double fontSize_ = 11;
    unsigned fontStyle_ = fsNone;
    bool wordWrap_ = true;
    TTextAlign hAlign_ = TTextAlign::Center, vAlign_ = TTextAlign::Center;
};

// Filled shapes with soft edges: the fill is blurred with radius Softness() × 15.
// No stroke is drawn. Softness 0.3 by default.
class TBlurShapeObject : public TSceneShape {
public:
    double Softness() const { return softness_; }
    void SetSoftness(double s); // clamped to 0..10
    double BlurRadius() const { return softness_ * 15; }
    void Paint(QPainter& p) const override;

protected:
    TBlurShapeObject();
    void WriteProperties(TSceneTextWriter& w) const override;
    bool ReadProperty(const std::string& key, TSceneTextValue& value) override;
    virtual QPainterPath Outline(const QRectF& r) const = 0;
    double softness_ = 0.3;
};

class TBlurRectangleObject : public TBlurShapeObject {
public:
    TSceneKind Kind() const override { return TSceneKind::BlurRectangle; }
    const char* ClassName() const override { return "BlurRectangle"; }

protected:
    std::unique_ptr<TSceneObject> CloneSelf() const override;
    QPainterPath Outline(const QRectF& r) const override;
};

// Rounded ends: corner radius half the shorter side.
class TBlurRoundRectObject : public TBlurShapeObject {
public:
    TSceneKind Kind() const override { return TSceneKind::BlurRoundRect; }
    const char* ClassName() const override { return "BlurRoundRect"; }

protected:
    std::unique_ptr<TSceneObject> CloneSelf() const override;
    QPainterPath Outline(const QRectF& r) const override;
};

} // namespace pixmora

#pragma once
// Effects decorate their parent object: add one as a child (parent->Add<TShadowEffect>())
// and the parent is drawn with it while it is enabled. Effects draw nothing of their
// own, are never hit and have no box; several effects apply in child order.
// Lengths are in the parent's local units; softness s blurs with radius s × 15.
#include "SceneObject.h"

namespace pixmora {

class TSceneEffect : public TSceneObject {
public:
    bool IsEffect() const override { return true; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool HitLocal(QPointF) const override { return false; }
    void Paint(QPainter&) const override {}

protected:
    TSceneEffect();
    void CopyEffectFrom(const TSceneEffect& o);
    void WriteProperties(TSceneTextWriter& w) const override;
    bool ReadProperty(const std::string& key, TSceneTextValue& value) override;
    bool enabled_ = true;
};

// Drop shadow: the parent's silhouette in Color(), blurred, moved Distance() towards
// Direction() (degrees; 0 = right, 90 = down), drawn beneath it at Opacity().
class TShadowEffect : public TSceneEffect {
public:
    TSceneKind Kind() const override { return TSceneKind::ShadowEffect; }
    const char* ClassName() const override { return "ShadowEffect"; }
    double Distance() const { return distance_; }
    double Direction() const { return direction_; }
    double Softness() const { return softness_; }
    double ShadowOpacity() const { return opacity_; }
    TColor32 Color() const { return color_; }
    void SetDistance(double d);
    void SetDirection(double degrees);
    void SetSoftness(double s);
    void SetShadowOpacity(double o);
    void SetColor(TColor32 c);

protected:
    std::unique_ptr<TSceneObject> CloneSelf() const override;
    void WriteProperties(TSceneTextWriter& w) const override;
    bool ReadProperty(const std::string& key, TSceneTextValue& value) override;

private:
    double distance_ = 3, direction_ = 45, softness_ = 0.3, opacity_ = 0.6;
    TColor32 color_ = 0xFF000000u;
};

// Raised edges lit from Direction() (degrees, same convention as the shadow), Size()
// units deep.
class TBevelEffect : public TSceneEffect {
public:
    TSceneKind Kind() const override { return TSceneKind::BevelEffect; }
    const char* ClassName() const override { return "BevelEffect"; }
    double Direction() const { return direction_; }
    double Size() const { return size_; }
    void SetDirection(double degrees);
    void SetSize(double s);

protected:
    std::unique_ptr<TSceneObject> CloneSelf() const override;
    void WriteProperties(TSceneTextWriter& w) const override;
    bool ReadProperty(const std::string& key, TSceneTextValue& value) override;

private:
    double direction_ = 45, size_ = 10;
};

// Blurs the parent itself.
class TBlurEffect : public TSceneEffect {
public:
    TSceneKind Kind() const override { return TSceneKind::BlurEffect; }
    const char* ClassName() const override { return "BlurEffect"; }
    double Softness() const { return softness_; }
    void SetSoftness(double s);

protected:
    std::unique_ptr<TSceneObject> CloneSelf() const override;
    void WriteProperties(TSceneTextWriter& w) const override;
    bool ReadProperty(const std::string& key, TSceneTextValue& value) override;

private:
    double softness_ = 0.3;
};

// Outer glow: a soft halo of Color() around the parent's silhouette.
class TGlowEffect : public TSceneEffect {
public:
    TSceneKind Kind() const override { return TSceneKind::GlowEffect; }
    const char* ClassName() const override { return "GlowEffect"; }
    double Softness() const { return softness_; }
    double GlowOpacity() const { return opacity_; }
    TColor32 Color() const { return color_; }
    void SetSoftness(double s);
    void SetGlowOpacity(double o);
    void SetColor(TColor32 c);

protected:
    std::unique_ptr<TSceneObject> CloneSelf() const override;
    void WriteProperties(TSceneTextWriter& w) const override;
    bool ReadProperty(const std::string& key, TSceneTextValue& value) override;

    double softness_ = 0.4, opacity_ = 0.9;
    TColor32 color_ = 0xFFFFD700u;
};

// Inner glow: the halo drawn inside the parent's silhouette along its edges. It is a
// kind of glow (As<TGlowEffect>() finds it too); test Kind() to tell them apart.
class TInnerGlowEffect : public TGlowEffect {
public:
    TSceneKind Kind() const override { return TSceneKind::InnerGlowEffect; }
    const char* ClassName() const override { return "InnerGlowEffect"; }

protected:
    std::unique_ptr<TSceneObject> CloneSelf() const override;
};

// A mirror image below the parent fading out: Opacity() at the parent's bottom edge,
// gone after Length() × height; Offset() is the gap in local units.
class TReflectionEffect : public TSceneEffect {
public:
    TSceneKind Kind() const override { return TSceneKind::ReflectionEffect; }
    const char* ClassName() const override { return "ReflectionEffect"; }
    double ReflectionOpacity() const { return opacity_; }
    double Length() const { return length_; }
    double Offset() const { return offset_; }
    void SetReflectionOpacity(double o);
    void SetLength(double l);
    void SetOffset(double o);

protected:
    std::unique_ptr<TSceneObject> CloneSelf() const override;
    void WriteProperties(TSceneTextWriter& w) const override;
    bool ReadProperty(const std::string& key, TSceneTextValue& value) override;

private:
    double opacity_ = 0.5, length_ = 0.5, offset_ = 0;
};

} // namespace pixmora

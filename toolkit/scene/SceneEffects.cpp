/*
 * Implements the effect kinds' setters, copies and text form. Each numeric setter passes its input
 * through Clean and the range given in PIXMORA_SET. It returns early when the cleaned value equals
 * the stored one, and otherwise calls Changed(), which for an effect also bumps the parent's
 * generation. CloneSelf copies the shared part through CopyEffectFrom and then the kind's own
 * fields directly, without going through the setters. WriteProperties writes the shared keys
 * before the kind's keys, and ReadProperty tries the kind's keys before falling back to
 * TSceneEffect::ReadProperty for Name and Enabled.
 */
#include "SceneEffects.h"

#include "SceneTextIO.h"

#include <algorithm>
#include <cmath>

namespace pixmora {

namespace {
// Clamps a finite value into [lo, hi]. NaN or an infinity becomes lo, so Clean(NaN, 0, 1) is 0 and
// Clean(1.5, 0, 1) is 1.
double Clean(double v, double lo, double hi) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : lo;
}
} // namespace

// Defines Set<Name>(double). Because the value is cleaned before it is compared, setting Softness
// to 12 when it is already 10 (range 0..10) changes nothing and triggers no repaint.
#define PIXMORA_SET(Class, Name, member, lo, hi)                                                   \
    void Class::Set##Name(double v) {                                                              \
        v = Clean(v, lo, hi);                                                                      \
        if (v == member) return;                                                                   \
        member = v;                                                                                \
        Changed();                                                                                 \
    }
// Defines SetColor for a class with a color_ member. The colour is stored as given, and Changed()
// runs only when it differs from the current one.
#define PIXMORA_SET_COLOR(Class)                                                                   \
    void Class::SetColor(TColor32 c) {                                                             \
        if (c == color_) return;                                                                   \
        color_ = c;                                                                                \
        Changed();                                                                                 \
    }

// Effects start with hit testing off. HitLocal also returns false for them, so the pointer never
// lands on an effect.
TSceneEffect::TSceneEffect() {
    SetHitTest(false);
}

// Goes through Changed(), so turning an effect on or off also counts as a change to its parent's
// look.
void TSceneEffect::SetEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    Changed();
}
// Shared by every effect's CloneSelf: copies the base object's properties first, then the enabled
// flag.
void TSceneEffect::CopyEffectFrom(const TSceneEffect& o) {
    CopyBaseFrom(o);
    enabled_ = o.enabled_;
}
// A name is written only when it is non-empty, while Enabled is always written.
void TSceneEffect::WriteProperties(TSceneTextWriter& w) const {
    // Effects have no box of their own: only the name and the enabled flag.
    if (!Name().empty()) w.String("Name", Name());
    w.Bool("Enabled", enabled_);
}
// Handles the keys common to all effects. Values go through the setters, so they are cleaned and
// clamped once more. Any other key returns false, which marks it as unknown.
bool TSceneEffect::ReadProperty(const std::string& key, TSceneTextValue& v) {
    if (key == "Enabled")
        SetEnabled(v.Bool());
    else if (key == "Name")
        SetName(v.String());
    else
        return false;
    return true;
}

// --- shadow ---
PIXMORA_SET(TShadowEffect, Distance, distance_, -1e4, 1e4)
PIXMORA_SET(TShadowEffect, Direction, direction_, -1e6, 1e6)
PIXMORA_SET(TShadowEffect, Softness, softness_, 0, 10)
PIXMORA_SET(TShadowEffect, ShadowOpacity, opacity_, 0, 1)
PIXMORA_SET_COLOR(TShadowEffect)
std::unique_ptr<TSceneObject> TShadowEffect::CloneSelf() const {
    // The fields are copied straight into the fresh copy, so no Changed() calls happen on it. Its
    // children are added by Clone().
    auto c = std::make_unique<TShadowEffect>();
    c->CopyEffectFrom(*this);
    c->distance_ = distance_, c->direction_ = direction_, c->softness_ = softness_;
    c->opacity_ = opacity_, c->color_ = color_;
    return c;
}
void TShadowEffect::WriteProperties(TSceneTextWriter& w) const {
    TSceneEffect::WriteProperties(w);
    // The key is "Opacity", not "ShadowOpacity"; ReadProperty below maps it back to
    // SetShadowOpacity.
    w.Number("Distance", distance_);
    w.Number("Direction", direction_);
    w.Number("Softness", softness_);
    w.Number("Opacity", opacity_);
    w.Color("Color", color_);
}
bool TShadowEffect::ReadProperty(const std::string& key, TSceneTextValue& v) {
    // The bounds handed to v.Number are the same ranges that the PIXMORA_SET lines above give each
    // setter.
    if (key == "Distance")
        SetDistance(v.Number(-1e4, 1e4));
    else if (key == "Direction")
        SetDirection(v.Number(-1e6, 1e6));
    else if (key == "Softness")
        SetSoftness(v.Number(0, 10));
    else if (key == "Opacity")
        SetShadowOpacity(v.Number(0, 1));
    else if (key == "Color")
        SetColor(v.Color());
    else
        return TSceneEffect::ReadProperty(key, v);
    return true;
}

// --- bevel ---
PIXMORA_SET(TBevelEffect, Direction, direction_, -1e6, 1e6)
PIXMORA_SET(TBevelEffect, Size, size_, 0, 1000)
std::unique_ptr<TSceneObject> TBevelEffect::CloneSelf() const {
    // Copies the shared part through CopyEffectFrom, then the lighting direction and depth.
    auto c = std::make_unique<TBevelEffect>();
    c->CopyEffectFrom(*this);
    c->direction_ = direction_, c->size_ = size_;
    return c;
}
void TBevelEffect::WriteProperties(TSceneTextWriter& w) const {
    TSceneEffect::WriteProperties(w);
    w.Number("Direction", direction_);
    w.Number("Size", size_);
}
// Handles Direction and Size; every other key, including Name and Enabled, goes to the shared
// effect reader.
bool TBevelEffect::ReadProperty(const std::string& key, TSceneTextValue& v) {
    if (key == "Direction")
        SetDirection(v.Number(-1e6, 1e6));
    else if (key == "Size")
        SetSize(v.Number(0, 1000));
    else
        return TSceneEffect::ReadProperty(key, v);
    return true;
}

// --- blur ---
PIXMORA_SET(TBlurEffect, Softness, softness_, 0, 10)
std::unique_ptr<TSceneObject> TBlurEffect::CloneSelf() const {
    // Only the softness is specific to a blur; everything else comes through CopyEffectFrom.
    auto c = std::make_unique<TBlurEffect>();
    c->CopyEffectFrom(*this);
    c->softness_ = softness_;
    return c;
}
void TBlurEffect::WriteProperties(TSceneTextWriter& w) const {
    TSceneEffect::WriteProperties(w);
    w.Number("Softness", softness_);
}
bool TBlurEffect::ReadProperty(const std::string& key, TSceneTextValue& v) {
    if (key == "Softness")
        SetSoftness(v.Number(0, 10));
    else
        return TSceneEffect::ReadProperty(key, v);
    return true;
}

// --- glow and inner glow ---
PIXMORA_SET(TGlowEffect, Softness, softness_, 0, 10)
PIXMORA_SET(TGlowEffect, GlowOpacity, opacity_, 0, 1)
PIXMORA_SET_COLOR(TGlowEffect)
std::unique_ptr<TSceneObject> TGlowEffect::CloneSelf() const {
    // Copies the glow's own fields directly after the shared part.
    auto c = std::make_unique<TGlowEffect>();
    c->CopyEffectFrom(*this);
    c->softness_ = softness_, c->opacity_ = opacity_, c->color_ = color_;
    return c;
}
std::unique_ptr<TSceneObject> TInnerGlowEffect::CloneSelf() const {
    // Needs its own CloneSelf so that the copy is created as a TInnerGlowEffect and keeps that
    // Kind(). It reuses the protected fields it inherits from TGlowEffect.
    auto c = std::make_unique<TInnerGlowEffect>();
    c->CopyEffectFrom(*this);
    c->softness_ = softness_, c->opacity_ = opacity_, c->color_ = color_;
    return c;
}
// Also used by TInnerGlowEffect, which overrides neither writing nor reading, so both kinds store
// the same three keys.
void TGlowEffect::WriteProperties(TSceneTextWriter& w) const {
    TSceneEffect::WriteProperties(w);
    w.Number("Softness", softness_);
    w.Number("Opacity", opacity_);
    w.Color("Color", color_);
}
bool TGlowEffect::ReadProperty(const std::string& key, TSceneTextValue& v) {
    if (key == "Softness")
        SetSoftness(v.Number(0, 10));
    else if (key == "Opacity")
        SetGlowOpacity(v.Number(0, 1));
    else if (key == "Color")
        SetColor(v.Color());
    else
        return TSceneEffect::ReadProperty(key, v);
    return true;
}

// --- reflection ---
PIXMORA_SET(TReflectionEffect, ReflectionOpacity, opacity_, 0, 1)
PIXMORA_SET(TReflectionEffect, Length, length_, 0, 10)
PIXMORA_SET(TReflectionEffect, Offset, offset_, -1e4, 1e4)
std::unique_ptr<TSceneObject> TReflectionEffect::CloneSelf() const {
    // Copies opacity, length and offset after the shared part.
    auto c = std::make_unique<TReflectionEffect>();
    c->CopyEffectFrom(*this);
    c->opacity_ = opacity_, c->length_ = length_, c->offset_ = offset_;
    return c;
}
void TReflectionEffect::WriteProperties(TSceneTextWriter& w) const {
    TSceneEffect::WriteProperties(w);
    w.Number("Opacity", opacity_);
    w.Number("Length", length_);
    w.Number("Offset", offset_);
}
bool TReflectionEffect::ReadProperty(const std::string& key, TSceneTextValue& v) {
    // Length is accepted only in 0..10, matching the SetLength range.
    if (key == "Opacity")
        SetReflectionOpacity(v.Number(0, 1));
    else if (key == "Length")
        SetLength(v.Number(0, 10));
    else if (key == "Offset")
        SetOffset(v.Number(-1e4, 1e4));
    else
        return TSceneEffect::ReadProperty(key, v);
    return true;
}

} // namespace pixmora

/*
 * Maps scene objects to the six effect kinds, finds an object's first effect of a kind, and builds
 * new effects with the editor's starting values. SetEffectEnabled ties these together: it finds or
 * adds the effect of a kind, then sets its flag, so toggling never creates a second effect of the
 * same kind.
 */
#include "ObjectEffects.h"

namespace pixmora {

std::optional<TEffectKind> EffectKindOf(const TSceneObject& effect) {
    // Any other scene kind, including objects that are not effects, falls to nullopt, which never
    // compares equal to a kind in FindEffect.
    switch (effect.Kind()) {
    case TSceneKind::ShadowEffect:
        return TEffectKind::Shadow;
    case TSceneKind::BevelEffect:
        return TEffectKind::Bevel;
    case TSceneKind::BlurEffect:
        return TEffectKind::Blur;
    case TSceneKind::GlowEffect:
        return TEffectKind::Glow;
    case TSceneKind::InnerGlowEffect:
        return TEffectKind::InnerGlow;
    case TSceneKind::ReflectionEffect:
        return TEffectKind::Reflection;
    default:
        return std::nullopt;
    }
}

TSceneEffect* FindEffect(const TSceneObject& obj, TEffectKind kind) {
    // Children are scanned in Effects() order and the first match wins, so a later effect of the
    // same kind is never returned.
    for (TSceneEffect* e : obj.Effects())
        if (EffectKindOf(*e) == kind) return e;
    return nullptr;
}

std::unique_ptr<TSceneEffect> NewEffect(TEffectKind kind) {
    switch (kind) {
    case TEffectKind::Shadow: {
        auto e = std::make_unique<TShadowEffect>();
        e->SetDistance(3);
        e->SetDirection(45);
        e->SetSoftness(0.3);
        e->SetShadowOpacity(0.6);
        e->SetColor(0xFF000000u);
        return e;
    }
    case TEffectKind::Bevel: {
        auto e = std::make_unique<TBevelEffect>();
        e->SetDirection(45);
        e->SetSize(10);
        return e;
    }
    case TEffectKind::Blur: {
        auto e = std::make_unique<TBlurEffect>();
        e->SetSoftness(0.3);
        return e;
    }
    case TEffectKind::Glow: {
        auto e = std::make_unique<TGlowEffect>();
        e->SetSoftness(0.4);
        e->SetGlowOpacity(0.9);
        e->SetColor(0xFFFF0000u);
        return e;
    }
    case TEffectKind::InnerGlow: {
        auto e = std::make_unique<TInnerGlowEffect>();
        e->SetSoftness(0.4);
        e->SetGlowOpacity(0.9);
        e->SetColor(0xFFFFD700u);
        return e;
    }
    case TEffectKind::Reflection: {
        auto e = std::make_unique<TReflectionEffect>();
        e->SetReflectionOpacity(0.5);
        e->SetLength(0.5);
        e->SetOffset(0);
        return e;
    }
    }
    // Reached only for a value outside the six listed kinds.
    return nullptr;
}

TSceneEffect* SetEffectEnabled(TSceneObject& obj, TEffectKind kind, bool enabled) {
    TSceneEffect* e = FindEffect(obj, kind);
    // AddChild takes the new effect's ownership from the unique_ptr and returns the pointer whose
    // flag is set next.
    if (!e) e = obj.AddChild(NewEffect(kind));
    e->SetEnabled(enabled);
    return e;
}

} // namespace pixmora

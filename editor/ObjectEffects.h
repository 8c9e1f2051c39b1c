#pragma once
// The six effects the editor puts on objects, with the parameters a new one starts
// with. The styling row and the shape dialog keep at most one effect of each kind on
// an object: they reuse the first one they find.
#include "SceneEffects.h"

#include <array>
#include <optional>

namespace pixmora {

enum class TEffectKind { Shadow, Bevel, Blur, Glow, InnerGlow, Reflection };

inline constexpr std::array<TEffectKind, 6> kEffectKinds = {
    TEffectKind::Shadow, TEffectKind::Bevel,     TEffectKind::Blur,
    TEffectKind::Glow,   TEffectKind::InnerGlow, TEffectKind::Reflection};

// The kind of an effect (an inner glow is InnerGlow, never Glow); nothing for others.
std::optional<TEffectKind> EffectKindOf(const TSceneObject& effect);
// The first effect child of `obj` of that kind, or nullptr.
TSceneEffect* FindEffect(const TSceneObject& obj, TEffectKind kind);
// A new effect of that kind with the editor's defaults (glow red, inner glow gold).
std::unique_ptr<TSceneEffect> NewEffect(TEffectKind kind);
// Sets the enabled flag of the first effect of that kind, adding one with the
// defaults when there is none (so unticking on a bare object adds a disabled effect).
TSceneEffect* SetEffectEnabled(TSceneObject& obj, TEffectKind kind, bool enabled);

} // namespace pixmora

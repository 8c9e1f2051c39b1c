#include "PictureShadow.h"

#include "SceneEffects.h"
#include "SceneObjects.h"
#include "SceneRender.h"

namespace pixmora {

int PictureShadowDistance(int width, int height) {
    return (width > 600 && height > 300) ? 10 : 5;
}

TSceneBitmap PictureWithShadow(const TSceneBitmap& picture) {
    const int d = PictureShadowDistance(picture.Width(), picture.Height());
    // The picture as an image object with a shadow effect, in a container that leaves
    // room for the shadow on every side.
    TSceneObject container;
    container.SetSize(picture.Width() + 2 * d, picture.Height() + 2 * d);
    auto* image = container.Add<TImageObject>();
    image->SetBitmap(picture);
    image->SetWrap(TContentWrap::Original);
    image->SetBounds(d, d, picture.Width(), picture.Height());
    auto* shadow = image->Add<TShadowEffect>();
    shadow->SetDistance(d);
    shadow->SetSoftness(0.4);
    shadow->SetDirection(45);
    shadow->SetShadowOpacity(0.6);
    shadow->SetColor(0xFF000000u);
    shadow->SetEnabled(true);
    TSceneBitmap result;
    result.AssignImage(RenderObjectImage(container, true));
    return result;
}

} // namespace pixmora

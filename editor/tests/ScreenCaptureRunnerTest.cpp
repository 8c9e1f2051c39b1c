// The capture's hand-over to the editor: the picture becomes the editor's photo and
// Undo brings the old one back.
#include "ScreenCaptureRunner.h"
#include "EditorTestSupport.h"

namespace pixmora::test {
namespace {

TEST_F(EditorTest, CaptureEditReplacesThePictureAndUndoBringsItBack) {
    const TSceneBitmap before = Picture(30, 20);
    w_->Document().ReplacePicture(before);
    const TSceneBitmap captured = Picture(50, 40, 0xFF112233);
    TCaptureServices services = CaptureServicesFor(*w_);
    ASSERT_TRUE(services.handOver(captured));
    ASSERT_EQ(w_->Document().Picture().Width(), 50);
    EXPECT_EQ(w_->Document().Picture().Image(), captured.Image());
    w_->Action("ActUndo")->trigger();
    EXPECT_EQ(w_->Document().Picture().Image(), before.Image());
}

TEST_F(EditorTest, CaptureServicesUseTheEditorsPiecesAndTheThirdBubbleIsABubble) {
    TCaptureServices services = CaptureServicesFor(*w_);
    const std::string path = services.thirdBubblePath();
    EXPECT_FALSE(path.empty());
    auto shadow = services.newShadow();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->Kind(), TSceneKind::ShadowEffect);
    EXPECT_FALSE(services.icon(TCaptureTool::Text).isNull());
    EXPECT_EQ(services.random(10), 0); // the editor's (test) random source
}

} // namespace
} // namespace pixmora::test

#include "EditorTestSupport.h"

#include <cstring>

using namespace pixmora;
using namespace pixmora::test;

// A picture of the editor with the real list, for a person to look at: runs only with
// PIXMORA_SHOT_DIR set (under Xvfb), e.g.  scripts/screenshot --shots /tmp/shots EffectList
TEST_F(EditorTest, EffectListShot) {
    const QString dir = qEnvironmentVariable("PIXMORA_SHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "set PIXMORA_SHOT_DIR to write the picture";
    TfrmPicDesigner editor; // with the real list
    QImage photo(qEnvironmentVariable("PIXMORA_SHOT_PHOTO", "/tmp/shots/photo.jpg"));
    if (!photo.isNull()) {
        photo = photo.convertToFormat(QImage::Format_ARGB32);
        TSceneBitmap b(photo.width(), photo.height());
        for (int y = 0; y < photo.height(); ++y)
            std::memcpy(b.ScanLine(y), photo.constScanLine(y), size_t(photo.width()) * 4);
        b.Changed();
        editor.LoadDocument(b, true);
    }
    editor.resize(1400, 900);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QTest::qWait(300);
    EXPECT_TRUE(editor.grab().save(dir + "/effect-list.png"));
}

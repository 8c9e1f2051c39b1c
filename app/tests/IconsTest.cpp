#include "Icons.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace pixmora;

namespace {

int InkedPixels(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qAlpha(img.pixel(x, y)) > 0;
    return n;
}

} // namespace

// Every icon draws something of its own at both scales, and the disabled form is a
// different (faded) drawing. The sheet is left beside the test build for a person
// to look at.
TEST(EditorIcons, EveryIconIsDrawnAtEveryScale) {
    const int count = int(EditorIcon::Eraser) + 1;
    QImage sheet(count * 52, 104, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter sp(&sheet);
    std::vector<QImage> seen;
    for (int i = 0; i < count; ++i) {
        const auto icon = EditorIcon(i);
        const QIcon qicon = MakeEditorIcon(icon);
        for (const int size : {24, 48}) {
            const QImage img = qicon.pixmap(QSize(size, size)).toImage();
            ASSERT_EQ(img.width(), size);
            EXPECT_GT(InkedPixels(img), size * size / 20) << "icon " << i << " at " << size;
        }
        const QImage big = qicon.pixmap(QSize(48, 48)).toImage();
        for (const QImage& other : seen)
            EXPECT_NE(big, other) << "icon " << i << " repeats";
        seen.push_back(big);
        const QImage off = qicon.pixmap(QSize(48, 48), QIcon::Disabled).toImage();
        EXPECT_NE(off, big) << "icon " << i;
        sp.drawImage(i * 52 + 2, 2, big);
        sp.drawImage(i * 52 + 2, 54, off);
    }
    sp.end();
    sheet.save(QString(PIXMORA_TEST_OUTPUT_DIR) + "/editor-icons.png");
}

TEST(EditorIcons, HighDensityPixmapsAreDrawnAtDevicePixels) {
    const QIcon icon = MakeEditorIcon(EditorIcon::Save);
    const QPixmap pm = icon.pixmap(QSize(24, 24), 2.0);
    EXPECT_EQ(pm.size(), QSize(48, 48));
    EXPECT_DOUBLE_EQ(pm.devicePixelRatio(), 2.0);
}

// Pictures of the image warp dialog with each tool's result and the contact sheet of
// the six brush meshes, for a person to look at. Runs only with PIXMORA_SHOT_DIR set
// (under a virtual X server); the photo comes from PIXMORA_SHOT_PHOTO.
#include "ImageView.h"
#include "PictureCodec.h"
#include "TfrmImageWarp.h"
#include "WarpMesh.h"

#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace pixmora;

namespace {

QString ShotPath(const QString& name, qreal ratio) {
    return QDir(qEnvironmentVariable("PIXMORA_SHOT_DIR"))
        .filePath("warp-" + name + "-" + QString::number(qRound(ratio * 100)) + ".png");
}

void Save(QWidget& w, const QString& name) {
    QTest::qWait(150);
    w.grab().save(ShotPath(name, w.devicePixelRatioF()));
}

} // namespace

TEST(ZzWarpShots, DialogAndEachTool) {
    if (qEnvironmentVariableIsEmpty("PIXMORA_SHOT_DIR")) GTEST_SKIP();
    TSceneBitmap scene;
    const QString path = qEnvironmentVariable("PIXMORA_SHOT_PHOTO");
    if (path.isEmpty() || !LoadPictureFile(path.toStdString(), scene)) GTEST_SKIP() << "no photo";
    TBitmap32 photo;
    scene.AssignTo(photo);

    TfrmImageWarp d;
    ASSERT_TRUE(d.LoadImage(photo));
    d.resize(1200, 800);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    TImgView32* v = d.View();
    const QPoint centre = v->rect().center();
    QTest::mouseMove(v, centre);
    Save(d, "dialog");

    const char* names[] = {"push", "zoom-in", "zoom-out", "twirl-cw", "twirl-ccw", "flower"};
    for (int t = 0; t < kWarpToolCount; ++t) {
        d.Reset();
        d.SelectTool(TWarpTool(t));
        d.findChild<QSlider*>("ggbrSize")->setValue(220);
        d.findChild<QSlider*>("ggbrParam")->setValue(t == 5 ? 30 : 40);
        if (t == 0) {
            // A push to the right across the middle.
            QTest::mousePress(v, Qt::LeftButton, {}, centre - QPoint(90, 0));
            for (int i = 1; i <= 30; ++i)
                QTest::mouseMove(v, centre + QPoint(-90 + i * 5, 0));
            QTest::mouseRelease(v, Qt::LeftButton, {}, centre + QPoint(60, 0));
        } else {
            QTest::mousePress(v, Qt::LeftButton, {}, centre);
            QTest::qWait(700); // the held brush keeps dabbing
            QTest::mouseRelease(v, Qt::LeftButton, {}, centre);
        }
        QTest::mouseMove(v, centre + QPoint(1, 1));
        Save(d, names[t]);
    }
    d.SetZoomIndex(7);
    v->ScrollToCenter(v->ControlToBitmap(centre));
    Save(d, "flower-zoom-200");
    d.reject();

    // The six meshes side by side, at the screen's device pixel ratio.
    const qreal ratio = d.devicePixelRatioF();
    const int side = int(150 * ratio);
    QImage sheet(kWarpToolCount * (side + 12) + 12, side + 24, QImage::Format_ARGB32);
    sheet.fill(QColor(0x30, 0x30, 0x30));
    QPainter p(&sheet);
    TGenericBrush brush;
    brush.SetPressure(0.5f), brush.SetFeather(0.12f);
    for (int t = 0; t < kWarpToolCount; ++t)
        p.drawImage(12 + t * (side + 12), 12, WarpMeshImage(brush, TWarpTool(t), 50, 100, side));
    p.end();
    sheet.save(ShotPath("mesh-sheet", ratio));
}

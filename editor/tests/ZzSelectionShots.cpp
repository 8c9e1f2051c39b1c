// Pictures of the picture-selection dialog for a person to look at: an ellipse, a closed
// lasso, and the cut after OK. Runs only with PIXMORA_SHOT_DIR set (under a virtual X
// server); the photo comes from PIXMORA_SHOT_PHOTO.
#include "ImageView.h"
#include "PictureCodec.h"
#include "SelectionTools.h"
#include "TfrmPicSelection.h"

#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

using namespace pixmora;

namespace {

void Save(QWidget& w, const QString& name) {
    QTest::qWait(300); // a few ant steps
    const QString scale = QString::number(qRound(w.devicePixelRatioF() * 100));
    w.grab().save(QDir(qEnvironmentVariable("PIXMORA_SHOT_DIR"))
                      .filePath("selection-" + name + "-" + scale + ".png"));
}

// A free-hand loop around the flower, drawn with the mouse and closed at its start.
void DrawLoop(TImgView32& v, QPoint centre, int rx, int ry) {
    const auto at = [&](double t) {
        const double wobble = 1 + 0.12 * std::sin(5 * t);
        return v.BitmapToControl(QPoint(int(centre.x() + rx * wobble * std::cos(t)),
                                        int(centre.y() + ry * wobble * std::sin(t))));
    };
    QTest::mousePress(&v, Qt::LeftButton, {}, at(0));
    for (int i = 1; i <= 120; ++i)
        QTest::mouseMove(&v, at(2 * M_PI * i / 120.0));
    QTest::mouseRelease(&v, Qt::LeftButton, {}, at(0));
}

} // namespace

TEST(ZzSelectionShots, EllipseAndLasso) {
    if (qEnvironmentVariableIsEmpty("PIXMORA_SHOT_DIR")) GTEST_SKIP();
    TSceneBitmap loaded;
    const QString path = qEnvironmentVariable("PIXMORA_SHOT_PHOTO");
    if (path.isEmpty() || !LoadPictureFile(path.toStdString(), loaded)) GTEST_SKIP() << "no photo";
    TBitmap32 photo;
    loaded.AssignTo(photo);

    TfrmPicSelection d;
    d.LoadImage(photo);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.findChild<QRadioButton*>("rdbtnElliptical")->click();
    Save(d, "ellipse");

    d.findChild<QRadioButton*>("rdbtnLasso")->click();
    DrawLoop(*d.View(), QPoint(photo.Width() * 7 / 10, photo.Height() / 2), photo.Width() / 4,
             photo.Height() * 2 / 5);
    EXPECT_TRUE(d.LassoSelection() && d.LassoSelection()->Closed());
    Save(d, "lasso");

    d.findChild<QRadioButton*>("rdbtnRoundRect")->click();
    d.SetZoomIndex(3);
    Save(d, "roundrect-100zoom");

    d.findChild<QPushButton*>("btnCommit")->click();
    Save(d, "applied");
}

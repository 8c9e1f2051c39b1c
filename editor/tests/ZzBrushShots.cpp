// Pictures of the six retouch-brush dialogs before and after a stroke, for a person to
// look at. Runs only with PIXMORA_SHOT_DIR set (under a virtual X server); the photo
// comes from PIXMORA_SHOT_PHOTO, the portrait for the skin tools from
// PIXMORA_SHOT_PORTRAIT (else the photo).
#include "ImageView.h"
#include "PictureCodec.h"
#include "TfrmBrushPaint.h"
#include "TfrmSkinPolish.h"
#include "TfrmSkinWhite.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace pixmora;

namespace {

// Reads the picture named by `variable`, or by `fallback` when the first is unset; returns an
// empty bitmap when neither is set or the file cannot be loaded.
TBitmap32 LoadOr(const char* variable, const char* fallback) {
    QString path = qEnvironmentVariable(variable);
    if (path.isEmpty()) path = qEnvironmentVariable(fallback);
    TSceneBitmap b;
    if (path.isEmpty() || !LoadPictureFile(path.toStdString(), b)) return {};
    TBitmap32 out;
    b.AssignTo(out);
    return out;
}

void Save(QWidget& w, const QString& name) {
    QTest::qWait(200);
    // The file name carries the device pixel ratio as a percentage, for example 1.5 becomes 150,
    // giving brush-focus-before-150.png.
    const QString scale = QString::number(qRound(w.devicePixelRatioF() * 100));
    w.grab().save(QDir(qEnvironmentVariable("PIXMORA_SHOT_DIR"))
                      .filePath("brush-" + name + "-" + scale + ".png"));
}

// A wavy drag across the middle of the visible part.
void Stroke(TBrushDialog& d, QPoint from, QPoint to) {
    TImgView32* v = d.View();
    // The ends are given in picture coordinates and converted to widget coordinates, so the stroke
    // covers the same part of the picture at any zoom.
    const QPoint a = v->BitmapToControl(from), b = v->BitmapToControl(to);
    QTest::mousePress(v, Qt::LeftButton, {}, a);
    // Forty steps along the line with a vertical sine offset of up to 25 widget pixels; t * 6.283
    // runs over one full period, so the path comes back to the line at its end.
    for (int i = 1; i <= 40; ++i) {
        const double t = i / 40.0;
        const QPoint p(int(a.x() + (b.x() - a.x()) * t),
                       int(a.y() + (b.y() - a.y()) * t + 25 * std::sin(t * 6.283)));
        QTest::mouseMove(v, p);
    }
    QTest::mouseRelease(v, Qt::LeftButton, {}, b);
}

} // namespace

TEST(ZzBrushShots, BeforeAndAfterAStroke) {
    if (qEnvironmentVariableIsEmpty("PIXMORA_SHOT_DIR")) GTEST_SKIP();
    const TBitmap32 photo = LoadOr("PIXMORA_SHOT_PHOTO", "PIXMORA_SHOT_PHOTO");
    const TBitmap32 portrait = LoadOr("PIXMORA_SHOT_PORTRAIT", "PIXMORA_SHOT_PHOTO");
    if (photo.Empty() || portrait.Empty()) GTEST_SKIP() << "no photo";
    struct Shot {
        const char* name;
        std::function<std::unique_ptr<TBrushDialog>()> open;
        bool portrait;
        int zoom;
    };
    // Builds one brush-paint dialog on the photo in the given mode; only mode 4 also gets a stroke
    // colour.
    const auto paint = [&](int mode) {
        auto d = std::make_unique<TfrmBrushPaint>();
        d->LoadImage(photo);
        d->SetPaintMode(mode);
        if (mode == 4) d->SetScrawlColor(0xFFE0203Cu);
        return std::unique_ptr<TBrushDialog>(std::move(d));
    };
    const Shot shots[] = {
        {"focus", [&] { return paint(1); }, false, 1},
        {"color", [&] { return paint(2); }, false, 1},
        {"mosaic", [&] { return paint(3); }, false, 1},
        {"scrawl", [&] { return paint(4); }, false, 1},
        {"polish",
         [&] {
             auto d = std::make_unique<TfrmSkinPolish>();
             d->LoadImage(portrait);
             return std::unique_ptr<TBrushDialog>(std::move(d));
         },
         true, 5},
        {"whiten",
         [&] {
             auto d = std::make_unique<TfrmSkinWhite>();
             d->LoadImage(portrait);
             return std::unique_ptr<TBrushDialog>(std::move(d));
         },
         true, 5},
    };
    for (const Shot& s : shots) {
        auto d = s.open();
        d->resize(1200, 800);
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        d->SetZoomIndex(s.zoom);
        // `work` is a reference into the dialog and is read only while this dialog exists.
        const TBitmap32& work = d->WorkImage();
        const QRect vp = d->View()->rect();
        const QPoint centre = d->View()->ControlToBitmap(vp.center());
        // A quarter of the smaller of the picture width and the visible width in picture pixels,
        // so the stroke stays on screen. Example: a 2000-pixel-wide picture in a 1000-pixel view
        // at scale 0.5 shows 2000 pixels, so half is 500 and the stroke runs 1000 pixels across
        // the centre.
        const int half = std::min(work.Width(), int(vp.width() / d->View()->Scale())) / 4;
        QPoint from(centre.x() - half, centre.y()), to(centre.x() + half, centre.y());
        if (s.portrait) {
            // Across the face of the portrait (the astronaut's cheeks sit at about a
            // third of the width and height).
            from = QPoint(work.Width() * 40 / 100, work.Height() * 30 / 100);
            to = QPoint(work.Width() * 52 / 100, work.Height() * 30 / 100);
            d->View()->ScrollToCenter(QPoint(work.Width() * 46 / 100, work.Height() * 30 / 100));
        }
        Save(*d, QString(s.name) + "-before");
        // The portrait tools get four strokes over the same path, so their effect builds up enough
        // to be seen.
        for (int pass = 0; pass < (s.portrait ? 4 : 1); ++pass)
            Stroke(*d, from, to);
        // Moves the pointer back over the end of the stroke so the after picture shows the brush
        // cursor there.
        QTest::mouseMove(d->View(), d->View()->BitmapToControl(to));
        Save(*d, QString(s.name) + "-after");
        if (std::string(s.name) == "whiten") {
            QTest::mouseClick(d->findChild<QWidget*>("shpDefaultWhitenColor2"), Qt::LeftButton);
            Save(*d, "whiten-swatch");
        }
    }
}

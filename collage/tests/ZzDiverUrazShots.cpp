// Pictures of the collage window, its settings forms and the pack download form for a
// person to look at (not part of the suite): runs only with PIXMORA_SHOT_DIR set;
// PIXMORA_SHOT_TAG ends the names.
#include "../../testing/LoopbackHttpServer.h"
#include "../../testing/TestPacks.h"
#include "CollageSettingsForms.h"
#include "CollageTestUtil.h"
#include "ImageManager.h"
#include "PackSource.h"
#include "RandomSource.h"
#include "TFreeImagePuzzleTool.h"
#include "TImageJointTool.h"
#include "TPatternPuzzleDesigner.h"
#include "TPatternPuzzleTool.h"
#include "TfrmDiverUraz.h"
#include "TfrmDownPhoto.h"
#include "TfrmFrames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <cmath>

using namespace pixmora;
using namespace pixmora::test;
using namespace pixmora::testutil;

namespace {

// Same scheme as in the other shot file, with the spot fixed at (0.3, 0.35) and a gentler
// exp(-12·d²) falloff. Here c takes a double and truncates it to int before clamping to 0..255.
std::string Photo(const QTemporaryDir& dir, const std::string& name, int w, int h, int seed) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double fx = double(x) / w, fy = double(y) / h;
            const double sun =
                std::exp(-((fx - 0.3) * (fx - 0.3) + (fy - 0.35) * (fy - 0.35)) * 12);
            auto c = [](double v) { return std::uint8_t(std::clamp(int(v), 0, 255)); };
            b.SetPixel(
                x, y,
                Color32(c(40 + 150 * fy + 80 * sun + 30 * (seed % 3)),
                        c(70 + 110 * (1 - fy) * (0.5 + 0.5 * std::sin(fx * 5 + seed)) + 50 * sun),
                        c(120 + 90 * (1 - fy) - 50 * (seed % 2) + 30 * sun)));
        }
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    SaveJpegFile(path, b);
    return path;
}

// Waits 300 ms for pending paints, then writes the grab into the shot folder with the optional tag
// in the name.
void Save(QWidget* w, const QString& name) {
    QTest::qWait(300);
    w->grab().save(qEnvironmentVariable("PIXMORA_SHOT_DIR") + "/" + name +
                   qEnvironmentVariable("PIXMORA_SHOT_TAG") + ".png");
}

TEST(DiverUrazShots, WindowPagesAndForms) {
    if (qEnvironmentVariableIsEmpty("PIXMORA_SHOT_DIR")) GTEST_SKIP();
    QTemporaryDir home, photos;
    // The data and config homes both go to a temporary folder, so settings and unpacked packs stay
    // out of the user's own. The asset server points at a local pack folder.
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qputenv("PIXMORA_ASSET_SERVER", QByteArray::fromStdString(LocalPackFolder()));
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i)
        names.push_back(Photo(photos, "photo" + std::to_string(i) + ".jpg", i % 3 == 1 ? 400 : 600,
                              i % 3 == 1 ? 600 : 400, i));
    // Dialogs() hands back a reference to the window's dialog hooks. A copy is kept and put back
    // at the end, and openPictures is replaced so AddImages gets these photos without a file
    // dialog.
    auto& d = TfrmDiverUraz::Dialogs();
    const TCollageDialogs saved = d;
    d.openPictures = [&](QWidget*, const QString&, bool) { return names; };

    TfrmDiverUraz w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Waits up to 60 seconds for the window's background step before anything is added.
    QTRY_VERIFY_WITH_TIMEOUT(w.BackgroundStepDone(), 60000);
    // Page 0: a pattern of several shapes filled with the photos, one shape selected.
    w.AddImages();
    w.ImageManager()->WaitForPictures();
    // Ticked before the pattern is chosen, so the choice is made with the box already on.
    w.findChild<QCheckBox*>("chckbxLoadImagesAfterPatternSelected")->setChecked(true);
    w.SelectPattern(12);
    w.PatternTool()->Pattern().Select(1);
    // Selecting through the pattern itself is followed by a call to the tool's selection callback,
    // when one is set, so the window updates as it would after a click.
    if (auto* tool = w.PatternTool(); tool->OnSelectionChange) tool->OnSelectionChange(*tool);
    Save(&w, "collage-pattern-page");
    PlacePopup(w.PatternCanvasSettings(),
               w.findChild<QWidget*>("spdbtnPatternPuzzleCanvasSettings"));
    Save(w.PatternCanvasSettings(), "collage-form-pattern-canvas");
    w.PatternCanvasSettings()->close();
    PlacePopup(w.PatternBackSettings(), w.findChild<QWidget*>("spdbtnPatternPuzzleBackSettings"));
    // Selects a texture for one shot, then switches to colours. The colour grid's selection is
    // cleared before the form closes.
    w.PatternBackSettings()->Textures().SelectItem(3);
    Save(w.PatternBackSettings(), "collage-form-pattern-textures");
    w.PatternBackSettings()->rdbtnColor->click();
    Save(w.PatternBackSettings(), "collage-form-pattern-colors");
    w.PatternBackSettings()->Grid().SelectItem(-1);
    w.PatternBackSettings()->close();
    PlacePopup(w.FramesForm(), w.findChild<QWidget*>("spdbtnFrames"));
    Save(w.FramesForm(), "collage-form-pattern-frames");
    w.FramesForm()->close();
    Save(&w, "collage-pattern-page-textured");
    w.SetActivePage(TfrmDiverUraz::pgFree);
    w.AddImages();
    w.ImageManager()->WaitForPictures();
    // A fixed seed of 7 gives the same random layout on every run.
    TRandomStream random(TRandomSource(7));
    w.FreeTool()->RandomLayout(random);
    Save(&w, "collage-free-page");
    PlacePopup(w.FreeCanvasSettings(), w.findChild<QWidget*>("spdbtnFreePuzzleCanvasSettings"));
    Save(w.FreeCanvasSettings(), "collage-form-free-canvas");
    Save(&w, "collage-free-page-with-form");
    w.FreeCanvasSettings()->close();
    PlacePopup(w.FreeBackSettings(), w.findChild<QWidget*>("spdbtnFreePuzzleBackSettings"));
    Save(w.FreeBackSettings(), "collage-form-free-background");
    w.FreeBackSettings()->close();
    // Selects everything when no image is current, so the image settings form has something to
    // show.
    if (w.FreeTool()->CurrentImage() == nullptr) w.FreeTool()->Canvas().SelectAll();
    PlacePopup(w.FreeImageSettings(), w.findChild<QWidget*>("spdbtnFreePuzzleImageSettings"));
    Save(w.FreeImageSettings(), "collage-form-free-image");
    w.FreeImageSettings()->close();

    w.SetActivePage(TfrmDiverUraz::pgJoint);
    // The hook captures names by reference, so cutting the list here makes the joint page get only
    // the first four photos.
    names.resize(4);
    w.AddImages();
    Save(&w, "collage-joint-page");
    PlacePopup(w.JointBorderSettings(), w.findChild<QWidget*>("spdbtnImageJointBorderSettings"));
    Save(w.JointBorderSettings(), "collage-form-joint-border");
    w.JointBorderSettings()->close();
    PlacePopup(w.JointCanvasSettings(), w.findChild<QWidget*>("spdbtnImageJointCanvasSettings"));
    Save(w.JointCanvasSettings(), "collage-form-joint-canvas");
    w.JointCanvasSettings()->close();
    w.SetActivePage(TfrmDiverUraz::pgDesigner);
    // Page 3: shapes of four kinds, the last one selected with a handle.
    TImgView32* view = w.findChild<TImgView32*>("imgvwPatternDesigner");
    auto* style = w.findChild<QComboBox*>("cmbbxShapeStyle");
    // Combo index kind - 1 is chosen and activated is emitted by hand, because setCurrentIndex
    // alone does not emit activated. Each call deselects all, clears the colour grid, sets the
    // fill colour and runs the colour callback. Points a and b are canvas coordinates, shifted by
    // where the bitmap's origin sits in the view.
    const auto drag = [&](int kind, TColor32 color, QPoint a, QPoint b) {
        style->setCurrentIndex(kind - 1);
        style->activated(kind - 1);
        w.Designer()->Pattern().DeselectAll();
        w.DesignerColorPicker()->Grid().SelectItem(-1);
        w.Designer()->SetFillColor(color);
        if (auto* f = w.DesignerColorPicker(); f->OnColorChange) f->OnColorChange();
        const QPoint o = view->BitmapToControl(QPoint(0, 0));
        QTest::mousePress(view, Qt::LeftButton, {}, o + a);
        QTest::mouseMove(view, o + (a + b) / 2);
        QTest::mouseMove(view, o + b);
        QTest::mouseRelease(view, Qt::LeftButton, {}, o + b);
    };
    drag(1, 0xFFFF99C2, {20, 20}, {180, 150});
    drag(5, 0xFFB6D172, {210, 30}, {380, 160});
    // Set before the third drag, so that shape is drawn with six edges.
    w.Designer()->SetPolygonEdgeCount(6);
    drag(3, 0xFF8FC9EB, {100, 280}, {100, 190});
    drag(4, 0xFFFFDB72, {290, 290}, {370, 360});
    // Grabs the last shape's corner at (370, 360) and pulls it to (360, 350). The shape is left
    // selected with a handle showing for the shot.
    const QPoint o = view->BitmapToControl(QPoint(0, 0));
    QTest::mousePress(view, Qt::LeftButton, {}, o + QPoint(370, 360));
    QTest::mouseMove(view, o + QPoint(360, 350));
    QTest::mouseRelease(view, Qt::LeftButton, {}, o + QPoint(360, 350));
    Save(&w, "collage-designer-page");
    PlacePopup(w.DesignerColorPicker(), w.findChild<QWidget*>("shpShapeFillColor"),
               w.PatternBackSettings()->width());
    Save(w.DesignerColorPicker(), "collage-form-designer-color");
    w.DesignerColorPicker()->close();
    // Puts the dialog hooks back for any later test in the same run.
    d = saved;
}

TEST(DiverUrazShots, DownloadForm) {
    if (qEnvironmentVariableIsEmpty("PIXMORA_SHOT_DIR")) GTEST_SKIP();
    QTemporaryDir dir;
    LoopbackHttpServer server;
    // The first reply comes in 3000-byte chunks with 200 ms pauses, so the transfer is still
    // running when the progress shot is taken. The second reply is a 404 with a 40000-byte body,
    // for the failure shot.
    LoopbackReply slow = LoopbackReply::Ok(AsString(MakePicturePack("Hat", 3, 60000)));
    slow.chunkSize = 3000;
    slow.chunkPause = std::chrono::milliseconds(200);
    server.Enqueue(slow);
    server.Enqueue(LoopbackReply::Status(404, std::string(40000, 'p')));
    const QString url = QString::fromStdString(server.BaseUrl() + "/photos/Hat.zip");
    {
        TfrmDownPhoto form;
        form.SetSource(url);
        form.SetTarget(dir.filePath("Hat.zip").toStdString());
        form.show();
        Save(&form, "download-prompt");
        QTest::mouseClick(form.btnDownload, Qt::LeftButton);
        // Waits until the hint text holds a colon, a sign the transfer has started, then lets it
        // run one more second before the shot.
        QTRY_VERIFY(form.lblHint->text().contains(":"));
        QTest::qWait(1000);
        Save(&form, "download-progress");
        form.reject();
    }
    TfrmDownPhoto form;
    form.SetSource(url);
    form.SetTarget(dir.filePath("Hat.zip").toStdString());
    form.show();
    QTest::mouseClick(form.btnDownload, Qt::LeftButton);
    // The download button is enabled again once the request has failed, and only then is the
    // failure shot taken.
    QTRY_VERIFY(form.btnDownload->isEnabled());
    Save(&form, "download-failure");
}

} // namespace

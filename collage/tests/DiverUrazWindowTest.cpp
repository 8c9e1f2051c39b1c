// The collage window end to end: packs at start, photos in, pages and zoom, saving.
#include "TfrmDiverUraz.h"

#include "../../testing/LoopbackHttpServer.h"
#include "../../testing/TestPacks.h"
#include "CollageSettingsForms.h"
#include "CollageTestUtil.h"
#include "ImageIO.h"
#include "ImageManager.h"
#include "ImageSelector.h"
#include "PickGrids.h"
#include "SysUtils.h"
#include "TBalloonHint.h"
#include "TFreeImagePuzzleTool.h"
#include "TImageJointTool.h"
#include "TImageRegionSelector.h"
#include "TPatternPuzzleDesigner.h"
#include "TPatternPuzzleSelector.h"
#include "TPatternPuzzleTool.h"
#include "TfrmFrames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSlider>
#include <QTabWidget>
#include <QTcpServer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace pixmora;
using namespace pixmora::test;
using namespace pixmora::testutil;
namespace fs = std::filesystem;

namespace {

// Listening on port 0 lets the system pick a free port. Closing the probe again leaves nothing
// listening there, so connections to it are refused.
std::uint16_t ClosedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const std::uint16_t port = probe.serverPort();
    probe.close();
    return port;
}

// The parent folders are created first. The ofstream is a temporary, so the file is flushed and
// closed at the end of the statement.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Every window test: its own data and config folders, the pack source a closed port on
// this machine, and the window's dialogs answered by the test.
class DiverUrazTest : public ::testing::Test {
protected:
    // The current hooks are saved for TearDown. Pointing XDG_DATA_HOME and XDG_CONFIG_HOME into
    // the temporary folder means each test starts with no packs or settings left by another test.
    void SetUp() override {
        saved_ = TfrmDiverUraz::Dialogs();
        qputenv("XDG_DATA_HOME", (temp_.path() + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (temp_.path() + "/config").toUtf8());
        qputenv("PIXMORA_ASSET_SERVER", QString("http://127.0.0.1:%1").arg(ClosedPort()).toUtf8());
        auto& d = TfrmDiverUraz::Dialogs();
        // Tests fill open_ before calling AddImages. save_ holds a path plus a filter index: 1
        // gives PNG and 2 gives JPEG, as the SaveName table shows.
        d.openPictures = [this](QWidget*, const QString&, bool) { return open_; };
        d.savePicture = [this](QWidget*, const QString&) { return save_; };
        // Every question is recorded, and answer_ decides it, so a test can count the prompts and
        // choose yes or no.
        d.query = [this](QWidget*, const std::string& q) {
            queries_.push_back(q);
            return answer_;
        };
        d.warning = [this](QWidget*, const std::string& w) { warnings_.push_back(w); };
        d.savePattern = [this](QWidget*, const QString&, const std::string& folder,
                               const std::string& suggested) {
            patternFolder_ = folder;
            suggested_ = suggested;
            return patternName_;
        };
        d.openPattern = [this](QWidget*, const QString&, const std::string& folder) {
            patternFolder_ = folder;
            return patternName_;
        };
        // Every requested source is recorded. With no pack set, the hook reports failure, which
        // counts as a cancelled download. Otherwise it writes the bytes to the target as if they
        // had been fetched.
        d.downloadPack = [this](QWidget*, const std::string& source, const std::string& target) {
            downloads_.push_back(source);
            if (packToServe_.empty()) return false;
            WriteBytes(target, packToServe_);
            return true;
        };
    }
    // The window is destroyed while this fixture's hooks are still installed, and only after that
    // are the saved hooks put back.
    void TearDown() override {
        w_.reset();
        TfrmDiverUraz::Dialogs() = saved_;
        qunsetenv("PIXMORA_ASSET_SERVER");
    }
    void Show() {
        w_ = std::make_unique<TfrmDiverUraz>();
        w_->show();
        // QTRY_VERIFY keeps processing events until the background step reports done or its
        // timeout ends. The pack fetch and unpack therefore finish before any assertion.
        QTRY_VERIFY(w_->BackgroundStepDone());
    }
    std::string Backgrounds() const { return GetDataFolder() + "Backgrounds"; }
    QTabWidget* Tabs() const { return w_->findChild<QTabWidget*>("pgcntrlMain"); }
    QToolButton* Button(const char* name) const { return w_->findChild<QToolButton*>(name); }
    std::string Out(const std::string& name) const {
        return temp_.filePath(QString::fromStdString(name)).toStdString();
    }

    QTemporaryDir temp_;
    TCollageDialogs saved_;
    std::unique_ptr<TfrmDiverUraz> w_;
    std::vector<std::string> open_;
    std::optional<std::pair<std::string, int>> save_;
    bool answer_ = true;
    std::vector<std::string> queries_, warnings_, downloads_;
    std::string packToServe_;
    std::string patternName_, patternFolder_, suggested_;
};

// Five pictures, each longer than the 1024 bytes below which entries are not unpacked.
std::string BackgroundPack() {
    // The first entry is the folder itself, with no data.
    std::vector<TestZipEntry> entries{{"Backgrounds/", {}}};
    // A fixed seed makes the pack the same in every run. Format_RGB32 makes every pixel opaque
    // whatever the low bits hold.
    std::uint32_t seed = 99;
    for (int i = 0; i < 5; ++i) {
        // Noise does not compress: each picture well over the unpack threshold.
        QImage image(96, 72, QImage::Format_RGB32);
        for (int y = 0; y < 72; ++y)
            for (int x = 0; x < 96; ++x)
                image.setPixel(x, y, (seed = seed * 1664525u + 1013904223u) >> 8);
        // The PNG is encoded into memory, and its bytes become the zip entry.
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        image.save(&b, "PNG");
        entries.push_back(
            {"Backgrounds/Back" + std::to_string(i + 1) + ".png", b.data().toStdString()});
    }
    return AsString(MakeZip(entries));
}

// Filter 1 means .png and filter 2 means .jpg. A name that already has the matching extension
// keeps it, case included. Any other extension is replaced. A dot in a folder name, as in
// "my.dir", is not taken as an extension.
TEST(DiverUrazSaveName, FilterDecidesTheExtension) {
    struct Row {
        const char* chosen;
        int filter;
        const char* name;
    } rows[] = {
        {"/t/a", 1, "/t/a.png"},
        {"/t/a", 2, "/t/a.jpg"},
        {"/t/a.png", 1, "/t/a.png"},
        {"/t/a.PNG", 1, "/t/a.PNG"},
        {"/t/a.txt", 1, "/t/a.png"},
        {"/t/a.png", 2, "/t/a.jpg"},
        {"/t/my.dir/a", 1, "/t/my.dir/a.png"},
        {"/t/a.b.jpeg", 2, "/t/a.b.jpg"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TfrmDiverUraz::SaveName(r.chosen, r.filter), r.name) << r.chosen;
}

// One download of the pack path is made. The five pictures appear, the free page shows, the window
// opens on the pattern page, and the free canvas is 1280 × 1024.
TEST_F(DiverUrazTest, BackgroundPackIsFetchedAndUnpackedOnceTheWindowShows) {
    packToServe_ = BackgroundPack();
    ASSERT_FALSE(packToServe_.empty());
    Show();
    EXPECT_EQ(downloads_, std::vector<std::string>{"/photos/Backgrounds.zip"});
    EXPECT_TRUE(w_->FreePageAvailable());
    EXPECT_TRUE(Tabs()->isTabVisible(TfrmDiverUraz::pgFree));
    EXPECT_EQ(w_->BackgroundSelector()->Files().size(), 5u);
    EXPECT_EQ(Tabs()->currentIndex(), TfrmDiverUraz::pgPattern);
    EXPECT_EQ(w_->FreeTool()->CanvasWidth(), 1280);
    EXPECT_EQ(w_->FreeTool()->CanvasHeight(), 1024);
}

// packToServe_ is empty here, so the download hook returns false.
TEST_F(DiverUrazTest, CancelledDownloadHidesTheFreeCollage) {
    Show();
    EXPECT_EQ(downloads_.size(), 1u);
    EXPECT_FALSE(Tabs()->isTabVisible(TfrmDiverUraz::pgFree));
    EXPECT_FALSE(w_->FreePageAvailable());
}

// A local Backgrounds.zip already exists, so no download is made. The pack is unpacked from it,
// but the user's own Back1.png keeps its "mine" text while Back5.png is created.
TEST_F(DiverUrazTest, PackRulesThreeFilesAndTheSizeLimit) {
    // Three files count as missing: the pack is unpacked again, nothing overwritten.
    const std::string pack = BackgroundPack();
    WriteBytes(GetDataFolder() + "Backgrounds.zip", pack);
    for (const char* n : {"Back1.png", "x.png", "y.png"})
        WriteBytes(Backgrounds() + "/" + n, "mine");
    Show();
    EXPECT_TRUE(downloads_.empty());
    std::ifstream mine(Backgrounds() + "/Back1.png");
    std::string text((std::istreambuf_iterator<char>(mine)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "mine");
    EXPECT_TRUE(fs::exists(Backgrounds() + "/Back5.png"));
    w_.reset();

    // 32767 bytes: fetched again; 32768 bytes of a readable pack: used.
    for (std::size_t size : {std::size_t(32767), std::size_t(32768)}) {
        SCOPED_TRACE(size);
        fs::remove_all(Backgrounds());
        downloads_.clear();
        std::string sized = AsString(MakePicturePack("Backgrounds", 2, size));
        // At 32767 the content is replaced by non-zip bytes of the same length, so only the size
        // differs from a real pack.
        if (size == 32767) sized = std::string(32767, 'x');
        ASSERT_EQ(sized.size(), size);
        WriteBytes(GetDataFolder() + "Backgrounds.zip", sized);
        Show();
        EXPECT_EQ(downloads_.size(), size == 32767 ? 1u : 0u);
        // Each pass builds a new window so the start-up check runs again.
        w_.reset();
    }
}

TEST_F(DiverUrazTest, FreeCollageSavedAsPngAndJpeg) {
    packToServe_ = BackgroundPack();
    Show();
    open_ = {WritePicture(temp_, "red.png", 120, 80, 0xFFFF0000),
             WritePicture(temp_, "blue.jpg", 90, 120, 0xFF0000FF)};
    w_->SetActivePage(TfrmDiverUraz::pgFree);
    // The Select All button is off with no photos and on once two are added.
    EXPECT_FALSE(Button("spdbtnFreePuzzleSelectAll")->isEnabled());
    w_->AddImages();
    EXPECT_EQ(w_->ImageManager()->Count(), 2);
    EXPECT_EQ(w_->FreeTool()->ImageCount(), 2);
    EXPECT_TRUE(Button("spdbtnFreePuzzleSelectAll")->isEnabled());
    EXPECT_TRUE(warnings_.empty());

    const TBitmap32& shown = w_->ActiveView()->Bitmap();
    // A bare name with filter 1 is completed to free.png.
    save_ = std::make_pair(Out("free"), 1);
    w_->SaveAs();
    auto png = LoadPngFile(Out("free.png"));
    ASSERT_TRUE(png);
    ASSERT_EQ(png->Width(), shown.Width());
    ASSERT_EQ(png->Height(), shown.Height());
    EXPECT_EQ(png->Width(), 1280);
    bool same = true;
    // Only every 13th column of every 17th row is compared, not every pixel.
    for (int y = 0; y < shown.Height(); y += 17)
        for (int x = 0; x < shown.Width(); x += 13)
            same = same && png->Pixel(x, y) == shown.Pixel(x, y);
    EXPECT_TRUE(same) << "PNG keeps every pixel, alpha included";

    // "free.txt" with filter 2 becomes free.jpg, and no .txt file is written.
    save_ = std::make_pair(Out("free.txt"), 2);
    w_->SaveAs();
    auto jpg = LoadJpegFile(Out("free.jpg"));
    ASSERT_TRUE(jpg);
    EXPECT_EQ(jpg->Width(), shown.Width());
    EXPECT_EQ(jpg->Height(), shown.Height());
    EXPECT_FALSE(fs::exists(Out("free.txt")));
}

TEST_F(DiverUrazTest, JointSavedAsPngAndJpegWhiteUnderTransparency) {
    Show();
    w_->SetActivePage(TfrmDiverUraz::pgJoint);
    // Empty canvas: nothing written, and the user is told.
    save_ = std::make_pair(Out("empty"), 1);
    w_->SaveAs();
    EXPECT_FALSE(fs::exists(Out("empty.png")));
    ASSERT_EQ(warnings_.size(), 1u);
    warnings_.clear();

    TBitmap32 half(60, 40, 0xFF00FF00);
    // The left 30 columns get alpha 0.
    half.FillRectS(0, 0, 30, 40, 0x00000000); // left half transparent
    const std::string clear = Out("half.png");
    SavePngFile(clear, half);
    open_ = {clear, WritePicture(temp_, "other.png", 60, 40, 0xFF808080)};
    EXPECT_FALSE(Button("spdbtnImageJointClear")->isEnabled());
    w_->AddImages();
    EXPECT_EQ(w_->JointTool()->ImageCount(), 2);
    EXPECT_TRUE(Button("spdbtnImageJointClear")->isEnabled());
    const TBitmap32& shown = w_->ActiveView()->Bitmap();
    ASSERT_FALSE(shown.Empty());
    save_ = std::make_pair(Out("joint.png"), 1);
    w_->SaveAs();
    save_ = std::make_pair(Out("joint.jpg"), 2);
    w_->SaveAs();
    auto png = LoadPngFile(Out("joint.png"));
    auto jpg = LoadJpegFile(Out("joint.jpg"));
    ASSERT_TRUE(png && jpg);
    EXPECT_EQ(png->Width(), shown.Width());
    EXPECT_EQ(jpg->Height(), shown.Height());
    // Clear of JPEG's ringing: transparent pixels with transparency 8 pixels around.
    auto farFromOpaque = [&](int x, int y) {
        for (int dy = -8; dy <= 8; dy += 8)
            for (int dx = -8; dx <= 8; dx += 8)
                if ((shown.PixelS(x + dx, y + dy) >> 24) != 0) return false;
        return true;
    };
    int transparent = 0;
    for (int y = 0; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x)
            if ((shown.Pixel(x, y) >> 24) == 0) {
                EXPECT_EQ(png->Pixel(x, y) >> 24, 0u);
                if (!farFromOpaque(x, y)) continue;
                ++transparent;
                const TColor32 c = jpg->Pixel(x, y);
                if (((c >> 16) & 255) < 240 || ((c >> 8) & 255) < 240 || (c & 255) < 240) {
                    ADD_FAILURE() << "not white under transparency at " << x << "," << y;
                    return;
                }
            }
    // This makes sure the white check ran on at least one pixel.
    EXPECT_GT(transparent, 0);
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(DiverUrazTest, CompletedNameAsksBeforeReplacing) {
    Show();
    w_->SetActivePage(TfrmDiverUraz::pgJoint);
    open_ = {WritePicture(temp_, "one.png", 40, 30)};
    w_->AddImages();
    WriteBytes(Out("keep.png"), "old");
    // "keep" with filter 1 becomes keep.png, which already exists. Answering no leaves its "old"
    // content; answering yes replaces it with a readable PNG.
    save_ = std::make_pair(Out("keep"), 1);
    answer_ = false;
    w_->SaveAs();
    ASSERT_EQ(queries_.size(), 1u);
    std::ifstream in(Out("keep.png"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    answer_ = true;
    w_->SaveAs();
    EXPECT_TRUE(LoadPngFile(Out("keep.png")));
}

TEST_F(DiverUrazTest, CorruptPhotoIsNamedAndTheOthersStillCome) {
    Show();
    w_->SetActivePage(TfrmDiverUraz::pgJoint);
    // broken.png holds plain text. The photos before and after it still arrive, and the one
    // warning names its path.
    const std::string bad = WriteText(temp_, "broken.png");
    open_ = {WritePicture(temp_, "a.png", 40, 30), bad, WritePicture(temp_, "b.png", 40, 30)};
    w_->AddImages();
    EXPECT_EQ(w_->JointTool()->ImageCount(), 2);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find(bad), std::string::npos);
}

TEST_F(DiverUrazTest, PagesZoomAndLeftPanel) {
    Show();
    auto* zoom = w_->findChild<QComboBox*>("cmbbxWorkAreaZoom");
    auto* left = w_->findChild<QWidget*>("pnlLeft");
    // The combo shows each page's zoom. The joint page comes back at 100 % from index 3, with
    // nearest resampling, even though index 0 was chosen on the designer page in between.
    EXPECT_EQ(zoom->currentText(), "50%");
    w_->SetActivePage(TfrmDiverUraz::pgJoint);
    w_->SetZoomIndex(3);
    EXPECT_DOUBLE_EQ(w_->ActiveView()->Scale(), 1.0);
    EXPECT_EQ(w_->ActiveView()->Resampler(), TViewResampler::Nearest);
    w_->SetActivePage(TfrmDiverUraz::pgDesigner);
    EXPECT_FALSE(left->isEnabled());
    w_->SetZoomIndex(0);
    w_->SetActivePage(TfrmDiverUraz::pgPattern);
    EXPECT_TRUE(left->isEnabled());
    EXPECT_EQ(zoom->currentText(), "50%");
    EXPECT_EQ(w_->ActiveView()->Resampler(), TViewResampler::Linear);
    w_->SetActivePage(TfrmDiverUraz::pgJoint);
    EXPECT_EQ(zoom->currentText(), "100%");
    // Add Images on the designer page fills only the photo list.
    w_->SetActivePage(TfrmDiverUraz::pgDesigner);
    // On the designer page the photo reaches the image manager but not the joint tool.
    open_ = {WritePicture(temp_, "d.png", 40, 30)};
    w_->AddImages();
    EXPECT_EQ(w_->ImageManager()->Count(), 1);
    EXPECT_EQ(w_->JointTool()->ImageCount(), 0);
}

TEST_F(DiverUrazTest, SettingsFormsActOnTheTools) {
    Show();
    // The free canvas: the last suggested size was applied when the window showed.
    TfrmFreePuzzleCanvasSettings* canvas = w_->FreeCanvasSettings();
    EXPECT_EQ(canvas->cmbbxSuggestedSize->currentText(), "1280x1024");
    // Suggestion 0 sets the width to 640 and the height edit to 480. Text that is not a plain
    // number puts the last width back on Return.
    canvas->SelectSuggested(0);
    EXPECT_EQ(w_->FreeTool()->CanvasWidth(), 640);
    EXPECT_EQ(canvas->edtHeight->text(), "480");
    for (const char* text : {"abc", "", "12x"}) {
        canvas->edtWidth->setText(text);
        QTest::keyClick(canvas->edtWidth, Qt::Key_Return);
        EXPECT_EQ(canvas->edtWidth->text(), "640") << text;
    }
    canvas->edtWidth->setText("900");
    QTest::keyClick(canvas->edtWidth, Qt::Key_Return);
    EXPECT_EQ(w_->FreeTool()->CanvasWidth(), 900);

    // The joint border gauge: keyboard steps apply, a drag applies on release only.
    w_->SetActivePage(TfrmDiverUraz::pgJoint);
    open_ = {WritePicture(temp_, "a.png", 60, 40), WritePicture(temp_, "b.png", 60, 40)};
    w_->AddImages();
    TfrmImageJointBorderSettings* border = w_->JointBorderSettings();
    // Changing the value while the slider is up applies at once. While it is held down only the
    // label follows; the tool gets 30 when the slider is released.
    border->borderWidth.slider->setValue(20);
    EXPECT_EQ(w_->JointTool()->BorderWidth(), 20);
    border->borderWidth.slider->setSliderDown(true);
    border->borderWidth.slider->setValue(30);
    EXPECT_EQ(border->borderWidth.label->text(), "Border Width: 30 pixels");
    EXPECT_EQ(w_->JointTool()->BorderWidth(), 20);
    border->borderWidth.slider->setSliderDown(false);
    EXPECT_EQ(w_->JointTool()->BorderWidth(), 30);
    // The canvas form follows the tool's canvas.
    TfrmImageJointCanvasSettings* jc = w_->JointCanvasSettings();
    EXPECT_EQ(jc->edtCanvasWidth->text().toInt(), w_->JointTool()->CanvasWidth());
    // Text that is not a number is replaced by the tool's own width on Return.
    jc->edtCanvasWidth->setText("not a number");
    QTest::keyClick(jc->edtCanvasWidth, Qt::Key_Return);
    EXPECT_EQ(jc->edtCanvasWidth->text().toInt(), w_->JointTool()->CanvasWidth());

    // Colour picks: the grid's item, or the spectrum's pixel under the pointer.
    border->Grid().SelectItem(3);
    EXPECT_EQ(w_->JointTool()->Strip().BorderColor(), border->Grid().Item(3).color);
    TImage32* picture = border->spectrum->Picture();
    ASSERT_FALSE(picture->Bitmap().Empty());
    const QPoint at(picture->Bitmap().Width() / 3, picture->Bitmap().Height() / 2);
    Click(picture, picture->BitmapToControl(at) + QPoint(0, 0));
    EXPECT_EQ(w_->JointTool()->Strip().BorderColor(),
              picture->Bitmap().Pixel(at.x(), at.y()) | 0xFF000000u);
}

// Drags on the designer's view from a to b (canvas pixels at scale 1).
void DesignerDrag(TImgView32* view, QPoint a, QPoint b) {
    // o is the control position of canvas pixel 0,0, so a and b can be given in canvas pixels.
    // QTest::mouseMove suits this because no modifiers are needed.
    const QPoint o = view->BitmapToControl(QPoint(0, 0));
    QTest::mousePress(view, Qt::LeftButton, {}, o + a);
    QTest::mouseMove(view, o + (a + b) / 2);
    QTest::mouseMove(view, o + b);
    QTest::mouseRelease(view, Qt::LeftButton, {}, o + b);
}

TEST_F(DiverUrazTest, DesignedPatternIsSavedPickedFilledAndTheCollageSaved) {
    Show();
    ASSERT_TRUE(w_->PatternPageAvailable());
    // The pattern pack came out of the program; the first frame sized the canvas.
    EXPECT_GE(w_->PatternSelector()->Files().size(), 90u);
    EXPECT_EQ(w_->PatternTool()->CanvasWidth(), 1052);
    EXPECT_EQ(w_->PatternTool()->CanvasHeight(), 782);
    auto* pageLabel = w_->findChild<QLabel*>("lblPatternPageIndex");
    const int pagesBefore = w_->PatternSelector()->PageCount();
    EXPECT_EQ(pageLabel->text(), QString("1/%1").arg(pagesBefore));

    // Page 3: three shapes of three kinds; the buttons follow the selection.
    w_->SetActivePage(TfrmDiverUraz::pgDesigner);
    TPatternPuzzleDesigner* d = w_->Designer();
    TImgView32* view = w_->findChild<TImgView32*>("imgvwPatternDesigner");
    auto* style = w_->findChild<QComboBox*>("cmbbxShapeStyle");
    auto* edges = w_->findChild<QLineEdit*>("edtEdgeCount");
    EXPECT_EQ(style->currentText(), "Rectangle");
    EXPECT_FALSE(edges->isEnabled());
    EXPECT_FALSE(Button("spdbtnDeleteSelectedShapes")->isEnabled());
    // A drag from 10,10 to 190,390 makes one rectangle. The status panels show its start, its end
    // and its size of 180 × 380.
    DesignerDrag(view, {10, 10}, {190, 390});
    ASSERT_EQ(d->Pattern().Count(), 1);
    EXPECT_TRUE(Button("spdbtnDeleteSelectedShapes")->isEnabled());
    EXPECT_TRUE(Button("spdbtnDesignerRotate90CW")->isEnabled());
    EXPECT_FALSE(Button("spdbtnDesignerHorzFlip")->isEnabled()) << "rectangles do not flip";
    auto* status = w_->findChild<QWidget*>("stsbrDesignerInfo");
    const auto panels = status->findChildren<QLabel*>();
    ASSERT_EQ(panels.size(), 3);
    EXPECT_EQ(panels[0]->text(), "X: 10  Y: 10");
    EXPECT_EQ(panels[1]->text(), "X: 190  Y: 390");
    EXPECT_EQ(panels[2]->text(), "Width: 180  Height: 380");

    style->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to reach the
    // window's handler.
    style->activated(2);
    EXPECT_TRUE(edges->isEnabled());
    EXPECT_EQ(edges->text(), "4");
    edges->selectAll();
    // The edit text is selected first, so typing "6" replaces the default 4.
    QTest::keyClicks(edges, "6");
    EXPECT_EQ(d->PolygonEdgeCount(), 6);
    DesignerDrag(view, {300, 100}, {300, 20});
    ASSERT_EQ(d->Pattern().Count(), 2);
    EXPECT_TRUE(Button("spdbtnDesignerHorzFlip")->isEnabled());
    // Style 4 turns the edge edit off again. The third drag, from 210,210 to 390,390, makes an
    // ellipse.
    style->setCurrentIndex(4);
    style->activated(4);
    EXPECT_FALSE(edges->isEnabled());
    DesignerDrag(view, {210, 210}, {390, 390});
    ASSERT_EQ(d->Pattern().Count(), 3);
    // A handle of the ellipse: the edits show it, and typing moves it.
    auto* hx = w_->findChild<QLineEdit*>("edtCoordX");
    auto* hy = w_->findChild<QLineEdit*>("edtCoordY");
    const QPoint o = view->BitmapToControl(QPoint(0, 0));
    // The click lands on the point where the ellipse drag ended.
    QTest::mousePress(view, Qt::LeftButton, {}, o + QPoint(390, 390));
    QTest::mouseRelease(view, Qt::LeftButton, {}, o + QPoint(390, 390));
    ASSERT_GE(d->SelectedHandle(), 0);
    EXPECT_TRUE(hx->isEnabled());
    EXPECT_EQ(hx->text(), "390");
    hx->setText("380");
    QTest::keyClick(hx, Qt::Key_Return);
    TPoint handle;
    ASSERT_TRUE(d->GetHandlePosition(handle));
    EXPECT_EQ(handle.X, 380);
    // A letter in the Y edit is rejected, and the edit shows the handle's Y again.
    hy->setText("x");
    QTest::keyClick(hy, Qt::Key_Return);
    EXPECT_EQ(hy->text(), QString::number(handle.Y));

    // Saved into the patterns folder under a completed name; the picker has it.
    patternName_ = GetDataFolder() + "Patterns/mine.txt";
    w_->SaveAs();
    EXPECT_EQ(patternFolder_, GetDataFolder() + "Patterns/");
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}(-\d{1,2}){5}\.ppdf$)")
                    .match(QString::fromStdString(suggested_))
                    .hasMatch())
        << suggested_;
    const std::string saved = GetDataFolder() + "Patterns/mine.ppdf";
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_FALSE(fs::exists(GetDataFolder() + "Patterns/mine.txt"));
    // The saved file's position in the selector's list is used below to pick it.
    const auto& files = w_->PatternSelector()->Files();
    const auto it = std::find(files.begin(), files.end(), saved);
    ASSERT_NE(it, files.end());

    // Page 0 with photos: the pattern picked, the photos loaded into its shapes.
    w_->SetActivePage(TfrmDiverUraz::pgPattern);
    open_ = {WritePicture(temp_, "p1.png", 120, 160, 0xFFE04040),
             WritePicture(temp_, "p2.jpg", 160, 120, 0xFF40A040),
             WritePicture(temp_, "p3.png", 100, 100, 0xFF4040E0)};
    w_->AddImages();
    EXPECT_TRUE(warnings_.empty());
    // With this box checked, picking the pattern loads the listed photos into its three shapes in
    // order and selects shape 0.
    w_->findChild<QCheckBox*>("chckbxLoadImagesAfterPatternSelected")->setChecked(true);
    w_->SelectPattern(int(it - files.begin()));
    TPatternPuzzle& pattern = w_->PatternTool()->Pattern();
    ASSERT_EQ(pattern.Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pattern.Shape(i)->FileName(), open_[std::size_t(i)]) << i;
    EXPECT_EQ(pattern.SelectedIndex(), 0);
    EXPECT_TRUE(Button("spdbtnImageRotate90CW")->isEnabled());
    EXPECT_TRUE(w_->findChild<QWidget*>("pnlImageRegion")->isVisible());

    // The region view moves the shape's region; the tool rebuilds with it.
    const TRect before = pattern.Shape(0)->Region();
    // The region change is called directly with a 20 × 20 rectangle, and shape 0's region changes
    // with it.
    w_->RegionSelector()->OnRegionChange({0, 0, 20, 20});
    EXPECT_NE(pattern.Shape(0)->Region().Right, before.Right);

    const TBitmap32& shown = w_->ActiveView()->Bitmap();
    ASSERT_EQ(shown.Width(), 1052);
    // A bare name with filters 1 and 2 writes pattern.png and pattern.jpg.
    save_ = std::make_pair(Out("pattern"), 1);
    w_->SaveAs();
    save_ = std::make_pair(Out("pattern"), 2);
    w_->SaveAs();
    auto png = LoadPngFile(Out("pattern.png"));
    auto jpg = LoadJpegFile(Out("pattern.jpg"));
    ASSERT_TRUE(png && jpg);
    EXPECT_EQ(png->Width(), 1052);
    EXPECT_EQ(png->Height(), 782);
    EXPECT_EQ(jpg->Width(), 1052);
    // PNG keeps every pixel; JPEG is near them (the frame leaves nothing transparent
    // here: white under transparency is the joint test's case).
    for (int y = 0; y < shown.Height(); y += 37)
        for (int x = 0; x < shown.Width(); x += 41) {
            ASSERT_EQ(png->Pixel(x, y), shown.Pixel(x, y)) << x << "," << y;
            const TColor32 a = jpg->Pixel(x, y), b = shown.Pixel(x, y);
            for (int shift : {0, 8, 16})
                ASSERT_NEAR(int((a >> shift) & 255), int((b >> shift) & 255), 60) << x << "," << y;
        }
    EXPECT_TRUE(warnings_.empty());

    // A click beside the shapes deselects: the shape buttons and the region go.
    auto* tool = w_->findChild<TImgView32*>("imgvwPatternPuzzle");
    // Canvas pixel 2,2 lies beside every shape.
    Click(tool, tool->BitmapToControl(QPoint(2, 2)));
    EXPECT_FALSE(Button("spdbtnImageRotate90CW")->isEnabled());
    EXPECT_FALSE(w_->findChild<QWidget*>("pnlImageRegion")->isVisible());
}

TEST_F(DiverUrazTest, DesignerEditsClampAndFollowTheDesigner) {
    Show();
    w_->SetActivePage(TfrmDiverUraz::pgDesigner);
    auto* width = w_->findChild<QLineEdit*>("edtDesignerCanvasWidth");
    auto* height = w_->findChild<QLineEdit*>("edtDesignerCanvasHeight");
    // Values below 100 show as 100 and values above 2000 as 2000. Text that is not a number keeps
    // the last value, 2000. 640 is taken as typed.
    EXPECT_EQ(width->text(), "400");
    struct Row {
        const char* text;
        const char* shown;
    } rows[] = {
        {"50", "100"}, {"5000", "2000"}, {"abc", "2000"}, {"1000000000", "2000"}, {"640", "640"}};
    for (const Row& r : rows) {
        width->setText(r.text);
        QTest::keyClick(width, Qt::Key_Return);
        EXPECT_EQ(width->text(), r.shown) << r.text;
    }
    EXPECT_EQ(w_->Designer()->CanvasWidth(), 640);
    // Deleting with nothing selected leaves the handle edits off.
    Button("spdbtnDeleteSelectedShapes")->setEnabled(true);
    Button("spdbtnDeleteSelectedShapes")->click();
    EXPECT_FALSE(w_->findChild<QLineEdit*>("edtCoordX")->isEnabled());

    // Loading a pattern of 300 × 400 puts its size in the canvas edits.
    TPatternPuzzle p;
    p.SetDesignSize(300, 400);
    auto r = std::make_unique<TRectPuzzleShape>(300, 400);
    r->SetRect({10, 10, 290, 390});
    p.Add(std::move(r));
    const std::string file = Out("tall.ppdf");
    ASSERT_TRUE(p.SaveToFile(file));
    patternName_ = file;
    w_->LoadFile();
    EXPECT_EQ(patternFolder_, GetDataFolder() + "Patterns/");
    EXPECT_EQ(width->text(), "300");
    EXPECT_EQ(height->text(), "400");
    // A foreign file leaves everything and says so.
    patternName_ = WriteText(temp_, "foreign.ppdf");
    w_->LoadFile();
    EXPECT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(width->text(), "300");

    // The fill colour: a pick in the colour form goes to the designer and the swatch.
    TfrmPuzzleDesignerColorPicker* colors = w_->DesignerColorPicker();
    colors->Grid().SelectItem(5);
    EXPECT_EQ(w_->Designer()->FillColor(), colors->Grid().Item(5).color);
    auto* swatch = w_->findChild<QFrame*>("shpShapeFillColor");
    // The swatch's Window colour is the picked colour with alpha forced to opaque.
    EXPECT_EQ(swatch->palette().color(QPalette::Window).rgba(),
              colors->Grid().Item(5).color | 0xFF000000u);
    EXPECT_EQ(colors->windowFlags() & Qt::Popup, Qt::Popup);
}

TEST_F(DiverUrazTest, PatternFormsActOnThePatternTool) {
    Show();
    TPatternPuzzleTool* tool = w_->PatternTool();
    TfrmPatternPuzzleCanvasSettings* canvas = w_->PatternCanvasSettings();
    EXPECT_EQ(canvas->width(), 174);
    canvas->show();
    EXPECT_EQ(canvas->edtCanvasWidth->text(), "1052");
    // Entering 100 makes both the tool and the edit show 122. Non-numbers and widths that are too
    // large then leave 122 in place.
    canvas->edtCanvasWidth->setText("100");
    QTest::keyClick(canvas->edtCanvasWidth, Qt::Key_Return);
    EXPECT_EQ(tool->CanvasWidth(), 122);
    EXPECT_EQ(canvas->edtCanvasWidth->text(), "122");
    for (const char* text : {"abc", "6000", "1000000000"}) {
        canvas->edtCanvasWidth->setText(text);
        QTest::keyClick(canvas->edtCanvasWidth, Qt::Key_Return);
        EXPECT_EQ(canvas->edtCanvasWidth->text(), "122") << text;
    }
    canvas->chckbxShadow->click();
    EXPECT_TRUE(tool->Shadow());
    canvas->chckbxRoundedCorner->click();
    EXPECT_TRUE(tool->RoundedCorner());
    canvas->close();

    TfrmPatternPuzzleBackSettings* back = w_->PatternBackSettings();
    EXPECT_EQ(back->notebook->currentIndex(), 0);
    ASSERT_GT(back->Textures().Count(), 0) << "textures unpacked from the program";
    // Picking texture 1 switches the background to mode 1. The colour radio moves the notebook to
    // page 1, and a grid colour sets mode 0, sets the back colour and clears the texture
    // selection.
    back->Textures().SelectItem(1);
    EXPECT_EQ(tool->Collage().BackgroundMode(), 1);
    back->rdbtnColor->click();
    EXPECT_EQ(back->notebook->currentIndex(), 1);
    back->Grid().SelectItem(2);
    EXPECT_EQ(tool->Collage().BackgroundMode(), 0);
    EXPECT_EQ(tool->Collage().BackColor(), back->Grid().Item(2).color);
    EXPECT_EQ(back->Textures().SelectedIndex(), -1);

    // The frame picker gives the tool another frame.
    TfrmFrames* frames = w_->FramesForm();
    ASSERT_GT(frames->Grid().Count(), 1);
    // Picking frame 1 must give no warning.
    frames->Grid().SelectItem(1);
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(DiverUrazTest, BalloonTipAtAddImagesOnlyAtTheFirstActivation) {
    Show();
    auto activate = [&] {
        // WindowActivate is sent directly, so the test does not depend on the window manager
        // giving focus.
        QEvent e(QEvent::WindowActivate);
        QApplication::sendEvent(w_.get(), &e);
    };
    activate();
    QTRY_VERIFY(w_->findChild<TBalloonHint*>("balloonHint"));
    auto* balloon = w_->findChild<TBalloonHint*>("balloonHint");
    EXPECT_EQ(balloon->Title(), "Tips");
    EXPECT_EQ(balloon->Text(), "Click here to add Photo to the list");
    EXPECT_TRUE(balloon->isVisible());
    // Its point touches the button's middle.
    auto* add = Button("spdbtnAddImage");
    const QPoint middle = add->mapToGlobal(QPoint(add->width() / 2, 0));
    // The balloon's centre must lie within one balloon width of the top middle of the Add button.
    EXPECT_NEAR(balloon->geometry().center().x(), middle.x(), balloon->width());
    QTest::mouseClick(balloon, Qt::LeftButton);
    QTRY_VERIFY(!w_->findChild<TBalloonHint*>("balloonHint"));
    // After the balloon is clicked away, a second activation and a 50 ms wait bring no new
    // balloon.
    activate();
    QTest::qWait(50);
    EXPECT_FALSE(w_->findChild<TBalloonHint*>("balloonHint"));
}

} // namespace

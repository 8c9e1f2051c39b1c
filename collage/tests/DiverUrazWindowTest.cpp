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
#include "TFreeImagePuzzleTool.h"
#include "TImageJointTool.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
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

std::uint16_t ClosedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const std::uint16_t port = probe.serverPort();
    probe.close();
    return port;
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Every window test: its own data and config folders, the pack source a closed port on
// this machine, and the window's dialogs answered by the test.
class DiverUrazTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = TfrmDiverUraz::Dialogs();
        qputenv("XDG_DATA_HOME", (temp_.path() + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (temp_.path() + "/config").toUtf8());
        qputenv("PIXMORA_ASSET_SERVER", QString("http://127.0.0.1:%1").arg(ClosedPort()).toUtf8());
        auto& d = TfrmDiverUraz::Dialogs();
        d.openPictures = [this](QWidget*, const QString&, bool) { return open_; };
        d.savePicture = [this](QWidget*, const QString&) { return save_; };
        d.query = [this](QWidget*, const std::string& q) {
            queries_.push_back(q);
            return answer_;
        };
        d.warning = [this](QWidget*, const std::string& w) { warnings_.push_back(w); };
        d.downloadPack = [this](QWidget*, const std::string& source, const std::string& target) {
            downloads_.push_back(source);
            if (packToServe_.empty()) return false;
            WriteBytes(target, packToServe_);
            return true;
        };
    }
    void TearDown() override {
        w_.reset();
        TfrmDiverUraz::Dialogs() = saved_;
        qunsetenv("PIXMORA_ASSET_SERVER");
    }
    void Show() {
        w_ = std::make_unique<TfrmDiverUraz>();
        w_->show();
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
};

// Five pictures, each longer than the 1024 bytes below which entries are not unpacked.
std::string BackgroundPack() {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &err);
    zip_source_keep(target);
    zip_t* z = zip_open_from_source(target, ZIP_TRUNCATE, &err);
    zip_dir_add(z, "Backgrounds/", ZIP_FL_ENC_UTF_8);
    std::vector<QByteArray> keep;
    std::uint32_t seed = 99;
    for (int i = 0; i < 5; ++i) {
        // Noise does not compress: each picture well over the unpack threshold.
        QImage image(96, 72, QImage::Format_RGB32);
        for (int y = 0; y < 72; ++y)
            for (int x = 0; x < 96; ++x)
                image.setPixel(x, y, (seed = seed * 1664525u + 1013904223u) >> 8);
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        image.save(&b, "PNG");
        keep.push_back(b.data());
        const std::string name = "Backgrounds/Back" + std::to_string(i + 1) + ".png";
        zip_file_add(z, name.c_str(),
                     zip_source_buffer(z, keep.back().constData(), keep.back().size(), 0),
                     ZIP_FL_ENC_UTF_8);
    }
    zip_close(z);
    zip_stat_t st;
    zip_source_stat(target, &st);
    std::string out(st.size, '\0');
    zip_source_open(target);
    zip_source_read(target, out.data(), st.size);
    zip_source_close(target);
    zip_source_free(target);
    return out;
}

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

TEST_F(DiverUrazTest, CancelledDownloadHidesTheFreeCollage) {
    Show();
    EXPECT_EQ(downloads_.size(), 1u);
    EXPECT_FALSE(Tabs()->isTabVisible(TfrmDiverUraz::pgFree));
    EXPECT_FALSE(w_->FreePageAvailable());
}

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
        if (size == 32767) sized = std::string(32767, 'x');
        ASSERT_EQ(sized.size(), size);
        WriteBytes(GetDataFolder() + "Backgrounds.zip", sized);
        Show();
        EXPECT_EQ(downloads_.size(), size == 32767 ? 1u : 0u);
        w_.reset();
    }
}

TEST_F(DiverUrazTest, FreeCollageSavedAsPngAndJpeg) {
    packToServe_ = BackgroundPack();
    Show();
    open_ = {WritePicture(temp_, "red.png", 120, 80, 0xFFFF0000),
             WritePicture(temp_, "blue.jpg", 90, 120, 0xFF0000FF)};
    w_->SetActivePage(TfrmDiverUraz::pgFree);
    EXPECT_FALSE(Button("spdbtnFreePuzzleSelectAll")->isEnabled());
    w_->AddImages();
    EXPECT_EQ(w_->ImageManager()->Count(), 2);
    EXPECT_EQ(w_->FreeTool()->ImageCount(), 2);
    EXPECT_TRUE(Button("spdbtnFreePuzzleSelectAll")->isEnabled());
    EXPECT_TRUE(warnings_.empty());

    const TBitmap32& shown = w_->ActiveView()->Bitmap();
    save_ = std::make_pair(Out("free"), 1);
    w_->SaveAs();
    auto png = LoadPngFile(Out("free.png"));
    ASSERT_TRUE(png);
    ASSERT_EQ(png->Width(), shown.Width());
    ASSERT_EQ(png->Height(), shown.Height());
    EXPECT_EQ(png->Width(), 1280);
    bool same = true;
    for (int y = 0; y < shown.Height(); y += 17)
        for (int x = 0; x < shown.Width(); x += 13)
            same = same && png->Pixel(x, y) == shown.Pixel(x, y);
    EXPECT_TRUE(same) << "PNG keeps every pixel, alpha included";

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
    EXPECT_GT(transparent, 0);
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(DiverUrazTest, CompletedNameAsksBeforeReplacing) {
    Show();
    w_->SetActivePage(TfrmDiverUraz::pgJoint);
    open_ = {WritePicture(temp_, "one.png", 40, 30)};
    w_->AddImages();
    WriteBytes(Out("keep.png"), "old");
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

} // namespace

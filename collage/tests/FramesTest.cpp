/*
 * Checks the frame picker form against a frame pack unpacked into a temporary data home. The
 * fixture points XDG_DATA_HOME at a temporary folder before unpacking and restores the old value
 * afterwards. It also records what the form hands back through its two callbacks: the sizes of
 * each piece pair and each message text. The first test expects the first frame to be picked on
 * creation, and a frame with a missing piece to be refused with a message. The second expects
 * icons written into the folder to be listed sorted, and a throwing piece callback to become a
 * message.
 */
#include "AssetPacks.h"
#include "CollageTestUtil.h"
#include "ImageView.h"
#include "SysUtils.h"
#include "TfrmFrames.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace pixmora;
using namespace pixmora::testutil;

namespace {

class FramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        old = qgetenv("XDG_DATA_HOME");
        // The override comes before GetDataFolder and UnpackPack, so both the data path and the
        // unpacked pack end up under the temporary home.
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        data = GetDataFolder();
        ASSERT_TRUE(UnpackPack("QRX_FRAMES", "Frames", 32));
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", old); }
    QByteArray old;
    QTemporaryDir home;
    std::string data;
    // One entry per piece callback, holding the sizes of its first and second bitmap in that
    // order.
    std::vector<std::pair<QSize, QSize>> pieces;
    std::vector<std::string> messages;
    // The lambda captures this, so the fixture must outlive any form given it; here each form is a
    // local of the test body.
    TfrmFrames::TFramePieces Record() {
        return [this](const TBitmap32& c, const TBitmap32& e) {
            pieces.emplace_back(QSize(c.Width(), c.Height()), QSize(e.Width(), e.Height()));
        };
    }
    TfrmFrames::TMessage Tell() {
        return [this](const std::string& m) { messages.push_back(m); };
    }
};

TEST_F(FramesTest, IconsFromThePackAndTheFirstFramePicked) {
    TfrmFrames form(Record(), nullptr, Tell());
    EXPECT_EQ(form.windowTitle(), "Frame");
    EXPECT_EQ(form.size(), QSize(212, 211));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.imgvwFrameSelector()->objectName(), "imgvwFrameSelector");
    EXPECT_EQ(form.btnClose()->text(), "Close");
    ASSERT_GT(form.Grid().Count(), 1);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(form.Grid().Item(0).fileName)));
    EXPECT_NE(form.Grid().Item(0).fileName.find("GUI/Frame Icons/"), std::string::npos);
    ASSERT_EQ(pieces.size(), 1u); // frame 1, picked on creation
    // The first piece of a frame is expected square, and the second to share its height.
    EXPECT_EQ(pieces[0].first.width(), pieces[0].first.height());
    EXPECT_EQ(pieces[0].second.height(), pieces[0].first.height());
    EXPECT_TRUE(messages.empty());

    // A frame with a piece missing keeps the previous one and says so.
    QFile::remove(QString::fromStdString(data + "Frames/Frame2 Top.png"));
    // Frame2 Top.png was removed, so selecting item 1 must not add a pair; the message names it
    // "frame 2", counting from one.
    form.Grid().SelectItem(1);
    EXPECT_EQ(pieces.size(), 1u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("frame 2"), std::string::npos);

    form.show();
    // Close hides the form.
    QTest::mouseClick(form.btnClose(), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(FramesTest, IconsOfTheFolderComeSortedAndErrorsOfTheToolAreShown) {
    WritePicture(home, "ZentroxPixmora/GUI/Frame Icons/b.jpg", 80, 80);
    WritePicture(home, "ZentroxPixmora/GUI/Frame Icons/A.jpg", 80, 80);
    WritePicture(home, "ZentroxPixmora/GUI/Frame Icons/c.png", 80, 80);
    // The piece callback throws on every call, so the pick made on creation fails and its
    // exception text becomes the only message.
    TfrmFrames form([](const TBitmap32&,
                       const TBitmap32&) { throw std::runtime_error("The frame is too large."); },
                    nullptr, Tell());
    // Three icons are written but only two are listed, with A.jpg first.
    ASSERT_EQ(form.Grid().Count(), 2);
    EXPECT_EQ(QFileInfo(QString::fromStdString(form.Grid().Item(0).fileName)).fileName(), "A.jpg");
    EXPECT_EQ(messages, std::vector<std::string>{"The frame is too large."});
}

} // namespace

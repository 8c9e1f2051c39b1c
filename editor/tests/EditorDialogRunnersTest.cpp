// The editor's own dialogs as its commands run them: New, opening a large picture,
// Resize and Add Frame.
#include "DialogTestSupport.h"
#include "EditorTestSupport.h"
#include "Language.h"
#include "TfrmImageFrame.h"
#include "TfrmPicBackground.h"
#include "TfrmPicResize.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using namespace pixmora;
using namespace pixmora::test;

// The one large picture of the suite: a 4000 × 3000 photo opened through the Open
// command goes through the resize dialog and arrives at the size chosen there.
TEST_F(EditorTest, OpeningALargePhotoGoesThroughTheResizeDialog) {
    TSceneBitmap photo(4000, 3000, 0xFF2060A0);
    for (int y = 0; y < 3000; y += 100) // a few marks so the picture is not flat
        for (int x = 0; x < 4000; ++x)
            photo.SetPixel(x, y, 0xFFFFFFFF);
    const std::string file = WritePicture("large.bmp", photo); // BMP: quick to write
    photo = TSceneBitmap();
    QString hint;
    int suggestedW = 0, suggestedH = 0;
    WhenModal<TfrmPicResize>([&](TfrmPicResize& d) {
        hint = d.Hint();
        suggestedW = d.NewWidth();
        suggestedH = d.NewHeight();
        d.SetNewWidth(800); // constrained: the height follows
        d.findChild<QPushButton*>("btnOK")->click();
    });
    log_.openAnswers.push_back(file);
    w_->OpenPicture();
    EXPECT_TRUE(hint.contains("4000x3000")) << hint.toStdString();
    EXPECT_EQ(suggestedW, 1024);
    EXPECT_EQ(suggestedH, 768);
    EXPECT_EQ(w_->RootBitmap().Width(), 800);
    EXPECT_EQ(w_->RootBitmap().Height(), 600);
    EXPECT_EQ(w_->RootBitmap().Pixel(400, 350), 0xFF2060A0u);

    // Cancelling the dialog opens nothing.
    WhenModal<TfrmPicResize>([](TfrmPicResize& d) { d.reject(); });
    log_.openAnswers.push_back(file);
    w_->OpenPicture();
    EXPECT_EQ(w_->RootBitmap().Width(), 800);
}

TEST_F(EditorTest, ResizeCommandStartsAtTheOwnSize) {
    Open(Picture(80, 60));
    ASSERT_EQ(w_->UndoCount(), 0);
    WhenModal<TfrmPicResize>([](TfrmPicResize& d) {
        EXPECT_EQ(d.NewWidth(), 80);
        EXPECT_EQ(d.NewHeight(), 60);
        EXPECT_EQ(d.Hint().toStdString(), lang::STR_RESIZE_IMAGE);
        d.reject();
    });
    w_->RunCommand("ActResize");
    EXPECT_EQ(w_->RootBitmap().Width(), 80);
    EXPECT_EQ(w_->UndoCount(), 0);

    WhenModal<TfrmPicResize>([](TfrmPicResize& d) {
        d.SetNewWidth(40);
        d.findChild<QPushButton*>("btnOK")->click();
    });
    w_->Action("ActResize")->trigger();
    EXPECT_EQ(w_->RootBitmap().Width(), 40);
    EXPECT_EQ(w_->RootBitmap().Height(), 30);
    EXPECT_EQ(w_->RootImage()->Width(), 40);
    EXPECT_EQ(w_->UndoCount(), 1);
    w_->UndoLastEdit();
    EXPECT_EQ(w_->RootBitmap().Width(), 80);
}

// Add Frame previews every change in the document; Cancel undoes, OK keeps.
TEST_F(EditorTest, FrameCommandPreviewsInTheDocument) {
    const TSceneBitmap pic = Picture(40, 30);
    Open(pic);
    QSize seen;
    WhenModal<TfrmImageFrame>([&](TfrmImageFrame& d) {
        d.findChild<QSpinBox*>("edtBorderWidth")->setValue(10);
        seen = QSize(w_->RootBitmap().Width(), w_->RootBitmap().Height());
        d.findChild<QPushButton*>("btnCancel")->click();
    });
    w_->RunCommand("ActImageBolder");
    EXPECT_EQ(seen, QSize(50, 40));
    EXPECT_EQ(w_->RootBitmap().Image(), pic.Image());
    EXPECT_EQ(w_->UndoCount(), 0);

    WhenModal<TfrmImageFrame>([](TfrmImageFrame& d) {
        d.SetFrameColor(0xFFFF0000);
        d.findChild<QPushButton*>("btnOK")->click();
    });
    w_->Action("ActImageBolder")->trigger();
    ASSERT_EQ(w_->RootBitmap().Width(), 60);
    EXPECT_EQ(w_->RootBitmap().Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(w_->RootBitmap().Pixel(10, 10), pic.Pixel(0, 0));
    EXPECT_EQ(w_->UndoCount(), 1);
}

// New: the background dialog starts on the colour option at the background's size
// less 20; what it returns makes the new picture.
TEST_F(EditorTest, NewImageUsesTheBackgroundDialog) {
    SetBackgroundSize(700, 450);
    WhenModal<TfrmPicBackground>([](TfrmPicBackground& d) {
        EXPECT_EQ(d.Fill(), TfrmPicBackground::fkColor);
        EXPECT_EQ(d.NewWidth(), 680);
        EXPECT_EQ(d.NewHeight(), 430);
        d.reject();
    });
    w_->NewImage();
    EXPECT_TRUE(w_->RootBitmap().IsEmpty());

    WhenModal<TfrmPicBackground>([](TfrmPicBackground& d) {
        d.SetNewSize(64, 40);
        d.SetFillPicture(TBitmap32(2, 2, 0xFF00FF00));
        d.findChild<QPushButton*>("btnOK")->click();
    });
    w_->NewImage();
    ASSERT_EQ(w_->RootBitmap().Width(), 64);
    EXPECT_EQ(w_->RootBitmap().Height(), 40);
    EXPECT_EQ(w_->RootBitmap().Pixel(63, 39), 0xFF00FF00u);

    WhenModal<TfrmPicBackground>([](TfrmPicBackground& d) {
        d.SetNewSize(32, 32);
        d.SetFillColor(0x200000FF); // used opaque
        d.findChild<QPushButton*>("btnOK")->click();
    });
    w_->NewImage();
    EXPECT_EQ(w_->RootBitmap().Pixel(5, 5), 0xFF0000FFu);
}

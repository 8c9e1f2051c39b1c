/*
 * Tests TEffectList on top of the EditorTest fixture. FillEffectList, given a folder inside the
 * test's temporary directory, must write a PNG thumbnail for each of the 128 looks and show them
 * in the list in folder order. A second fill must find those thumbnails and leave them untouched.
 * ApplyEffectToPhoto applies the selected look to the open document as one undoable edit and does
 * nothing when no row is selected. Names reads the list back by tooltip, which these tests use as
 * each look's name.
 */
#include "EffectList.h"
#include "EditorTestSupport.h"
#include "EffectCatalogue.h"

#include "EditorCommandTable.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

using namespace pixmora;
using namespace pixmora::test;

namespace {
QStringList Names(const QListWidget& list) {
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        names << list.item(i)->toolTip();
    return names;
}
} // namespace

TEST_F(EditorTest, EffectListBuildsThumbnailsOnceAndListsThemInFolderOrder) {
    const std::string folder = (temp_.path() + "/ImgFilter/").toStdString();
    TEffectList list(*w_);
    list.FillEffectList(folder);
    // One list item and one thumbnail PNG for each of the 128 looks.
    ASSERT_EQ(list.count(), 128);
    EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList({"*.png"}, QDir::Files).size(), 128);
    const QStringList names = Names(list);
    // Order follows the folder order, in which gotham falls between GlowFilter and Green Night and
    // Cold Colors comes before ColdAutumnFilter.
    EXPECT_EQ(names.indexOf("gotham"), names.indexOf("GlowFilter") + 1);
    EXPECT_EQ(names.indexOf("Green Night"), names.indexOf("gotham") + 1);
    EXPECT_LT(names.indexOf("Cold Colors"), names.indexOf("ColdAutumnFilter"));
    EXPECT_EQ(names.indexOf("Cross Processging2"), names.indexOf("Cross Processging") + 1);
    EXPECT_LT(names.indexOf("H-Random Color Band"), names.indexOf("Happy Tone"));

    // A second start finds the cache and writes nothing.
    const QDateTime before = QFileInfo(QString::fromStdString(folder + "Lomo.png")).lastModified();
    // The pause makes sure that a rewritten thumbnail would carry a later modification time.
    QTest::qWait(20);
    list.FillEffectList(folder);
    EXPECT_EQ(list.count(), 128);
    EXPECT_EQ(QFileInfo(QString::fromStdString(folder + "Lomo.png")).lastModified(), before);
}

TEST_F(EditorTest, DoubleClickedLookReplacesThePictureWithUndo) {
    w_->LoadDocument(Picture(30, 20), true);
    const std::string folder = (temp_.path() + "/ImgFilter/").toStdString();
    TEffectList list(*w_);
    list.ApplyEffectToPhoto(); // nothing selected: nothing happens
    EXPECT_EQ(w_->UndoCount(), 0);
    list.FillEffectList(folder);
    const QStringList names = Names(list);
    list.setCurrentRow(int(names.indexOf("gotham")));
    list.ApplyEffectToPhoto();
    // This look adds 40 to each side of the picture: 30 × 20 becomes 70 × 60, as one undo step.
    EXPECT_EQ(w_->RootBitmap().Width(), 70);
    EXPECT_EQ(w_->RootBitmap().Height(), 60);
    EXPECT_EQ(w_->UndoCount(), 1);
    w_->UndoLastEdit();
    EXPECT_EQ(w_->RootBitmap().Width(), 30);
}

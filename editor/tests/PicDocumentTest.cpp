// The document without a window: undo, the dialog contract, zoom and the private
// snapshot folder.
#include "PicDocument.h"
#include "Bitmap32.h"
#include "UndoHistory.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace pixmora {
namespace {

TSceneBitmap Gradient(int w, int h, TColor32 alpha = 0xFF000000u) {
    TSceneBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, alpha | TColor32(x * 9 + y * 31 + 7) * 0x010203u % 0x1000000u);
    b.Changed();
    return b;
}

TBitmap32 Filled(const TSceneBitmap& like, TColor32 c) {
    return TBitmap32(like.Width(), like.Height(), c);
}

class PicDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.isValid());
        qputenv("TMP", temp_.path().toUtf8());
    }
    QTemporaryDir temp_;
};

TEST_F(PicDocumentTest, EditsUndoInReverseOrderAndStopAtTheFirstPicture) {
    TPicDocument doc;
    QSignalSpy replaced(&doc, &TPicDocument::PictureReplaced);
    const TSceneBitmap first = Gradient(12, 8);
    doc.ReplacePicture(first);
    ASSERT_TRUE(doc.PrepareEdit());
    doc.ReplacePicture(Filled(first, 0xFF102030u));
    const QImage second = doc.Picture().Image();
    ASSERT_TRUE(doc.PrepareEdit());
    doc.ReplacePicture(Filled(first, 0x80405060u));
    EXPECT_EQ(doc.UndoCount(), 2);

    doc.UndoLastEdit();
    EXPECT_EQ(doc.Picture().Image(), second);
    doc.UndoLastEdit();
    EXPECT_EQ(doc.Picture().Image(), first.Image());
    EXPECT_FALSE(doc.CanUndo());
    doc.UndoLastEdit(); // nothing left: nothing happens
    EXPECT_EQ(doc.Picture().Image(), first.Image());
    EXPECT_EQ(replaced.count(), 5); // three replacements, two undos
}

TEST_F(PicDocumentTest, EmptyPictureAsksForOneAndWritesNoSnapshot) {
    TPicDocument doc;
    int asked = 0;
    doc.obtainPicture = [&] {
        ++asked;
        return false;
    };
    EXPECT_FALSE(doc.PrepareEdit());
    doc.obtainPicture = [&] {
        ++asked;
        doc.Picture().Assign(Gradient(4, 4));
        return true;
    };
    EXPECT_TRUE(doc.PrepareEdit());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(doc.UndoCount(), 0);
}

TEST_F(PicDocumentTest, PreviewDialogCancelRestoresAndOkKeepsThePreview) {
    TPicDocument doc;
    const TSceneBitmap original = Gradient(9, 7, 0x7F000000u);
    doc.ReplacePicture(original);
    for (bool ok : {false, true}) {
        doc.RunPreviewDialog([&](const TBitmap32& source, const TPicDocument::TPreview& preview) {
            EXPECT_EQ(source.Pixel(3, 2), original.Pixel(3, 2));
            preview(TBitmap32(source.Width(), source.Height(), 0xFF00FF00u));
            EXPECT_EQ(doc.Picture().Pixel(3, 2), 0xFF00FF00u);
            return ok;
        });
        EXPECT_EQ(doc.Picture().Pixel(3, 2), ok ? 0xFF00FF00u : original.Pixel(3, 2));
        EXPECT_EQ(doc.UndoCount(), ok ? 1 : 0);
    }
}

// Cancel gives back exactly the picture, translucent pixels included, also when the
// dialog worked on an opaque copy; OK takes the work image.
TEST_F(PicDocumentTest, WorkImageDialogCancelRestoresExactlyAlphaIncluded) {
    const TSceneBitmap original = Gradient(10, 6, 0x33000000u);
    for (bool opaque : {false, true}) {
        TPicDocument doc;
        doc.ReplacePicture(original);
        doc.RunWorkImageDialog(
            [&](TBitmap32& work) {
                EXPECT_EQ(work.Pixel(1, 1) >> 24, opaque ? 0xFFu : 0x33u);
                work.Clear(0xFF000000u);
                return false;
            },
            opaque);
        EXPECT_EQ(doc.Picture().Image(), original.Image()) << "opaque " << opaque;
        EXPECT_EQ(doc.UndoCount(), 0);

        doc.RunWorkImageDialog(
            [](TBitmap32& work) {
                work.SetSize(3, 2, 0xFF0000FFu);
                return true;
            },
            opaque);
        EXPECT_EQ(doc.Picture().Width(), 3);
        EXPECT_EQ(doc.Picture().Pixel(2, 1), 0xFF0000FFu);
        EXPECT_EQ(doc.UndoCount(), 1);
    }
}

// The preview dialog reads the picture's own buffer (no copy); writing to the picture
// meanwhile leaves the dialog's source alone; Cancel gives back the exact picture and
// drops the snapshot file, OK keeps an exact snapshot for undo.
TEST_F(PicDocumentTest, PreviewDialogSharesThePictureAndCancelDropsTheSnapshot) {
    TPicDocument doc;
    const TSceneBitmap original = Gradient(9, 7, 0x42000000u);
    doc.ReplacePicture(original);
    const QDir folder(QString::fromStdString(doc.UndoFolder()));
    doc.RunPreviewDialog([&](const TBitmap32& source, const TPicDocument::TPreview& preview) {
        EXPECT_EQ(static_cast<const void*>(source.Bits()),
                  static_cast<const void*>(doc.Picture().Image().constBits()));
        EXPECT_EQ(folder.entryList(QDir::Files).size(), 1);
        doc.Picture().SetPixel(3, 2, 0xFF0000FFu); // copies first: the source stays
        EXPECT_EQ(source.Pixel(3, 2), original.Pixel(3, 2));
        preview(TBitmap32(source.Width(), source.Height(), 0xFF00FF00u));
        preview(TBitmap32(source.Width(), source.Height(), 0xFF00FFFFu));
        EXPECT_EQ(doc.Picture().Pixel(3, 2), 0xFF00FFFFu);
        return false;
    });
    EXPECT_EQ(doc.Picture().Image(), original.Image());
    EXPECT_EQ(doc.UndoCount(), 0);
    EXPECT_TRUE(folder.entryList(QDir::Files).isEmpty());

    doc.RunPreviewDialog([&](const TBitmap32& source, const TPicDocument::TPreview& preview) {
        preview(TBitmap32(source.Width(), source.Height(), 0xFF00FF00u));
        return true;
    });
    EXPECT_EQ(doc.Picture().Pixel(0, 0), 0xFF00FF00u);
    doc.UndoLastEdit();
    EXPECT_EQ(doc.Picture().Image(), original.Image());
}

// A dialog that obtained its picture (no snapshot: nothing to undo) still ends Cancel
// with that picture, not with its last preview.
TEST_F(PicDocumentTest, PreviewCancelWithoutSnapshotRestoresTheObtainedPicture) {
    TPicDocument doc;
    const TSceneBitmap obtained = Gradient(5, 4, 0x80000000u);
    doc.obtainPicture = [&] {
        doc.Picture().Assign(obtained);
        return true;
    };
    doc.RunPreviewDialog([&](const TBitmap32& source, const TPicDocument::TPreview& preview) {
        preview(TBitmap32(source.Width(), source.Height(), 0xFF00FF00u));
        return false;
    });
    EXPECT_EQ(doc.Picture().Image(), obtained.Image());
    EXPECT_EQ(doc.UndoCount(), 0);
}

// Whatever writes to the picture while a work-image dialog runs, Cancel gives back the
// picture as it was; edits stacked on the dialog's snapshot are undone by the history.
TEST_F(PicDocumentTest, WorkImageCancelRestoresAfterWritesAndStackedEdits) {
    TPicDocument doc;
    const TSceneBitmap original = Gradient(8, 5, 0x21000000u);
    doc.ReplacePicture(original);
    doc.RunWorkImageDialog([&](TBitmap32&) {
        doc.Picture().Fill(0xFFFFFFFFu);
        return false;
    });
    EXPECT_EQ(doc.Picture().Image(), original.Image());
    EXPECT_EQ(doc.UndoCount(), 0);

    doc.RunWorkImageDialog([&](TBitmap32&) {
        EXPECT_TRUE(doc.PrepareEdit());
        doc.ReplacePicture(Filled(original, 0xFF0000FFu));
        return false;
    });
    // The newest snapshot (the stacked edit's) is taken back, as before.
    EXPECT_EQ(doc.Picture().Image(), original.Image());
    EXPECT_EQ(doc.UndoCount(), 1);
    doc.UndoLastEdit();
    EXPECT_EQ(doc.Picture().Image(), original.Image());
}

TEST_F(PicDocumentTest, RollBackReturnsToThePictureOfAnEarlierHistoryLength) {
    TPicDocument doc;
    const TSceneBitmap original = Gradient(5, 5);
    doc.ReplacePicture(original);
    ASSERT_TRUE(doc.PrepareEdit());
    doc.ReplacePicture(Filled(original, 0xFF111111u));
    const QImage afterOne = doc.Picture().Image();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(doc.PrepareEdit());
        doc.ReplacePicture(Filled(original, 0xFF222222u + TColor32(i)));
    }
    doc.RollBackTo(1);
    EXPECT_EQ(doc.UndoCount(), 1);
    EXPECT_EQ(doc.Picture().Image(), afterOne);
    doc.RollBackTo(5); // nothing to do
    EXPECT_EQ(doc.UndoCount(), 1);
}

TEST_F(PicDocumentTest, ZoomStaysWithinItsBarAndSignalsChangesOnly) {
    TPicDocument doc;
    QSignalSpy zoomed(&doc, &TPicDocument::ZoomChanged);
    EXPECT_EQ(doc.ZoomValue(), 10);
    doc.SetZoomValue(10);
    doc.SetZoomValue(2);
    EXPECT_EQ(doc.ZoomValue(), 5);
    EXPECT_DOUBLE_EQ(doc.Zoom(), 0.5);
    doc.SetZoomValue(70);
    EXPECT_EQ(doc.ZoomValue(), 10);
    ASSERT_EQ(zoomed.count(), 2);
    EXPECT_EQ(zoomed[0][0].toInt(), 5);
}

TEST_F(PicDocumentTest, SavedStaysSetAndKeepsTheLastFingerprint) {
    TPicDocument doc;
    EXPECT_FALSE(doc.Saved());
    const TSceneBitmap a = Gradient(4, 3), b = Gradient(3, 4);
    EXPECT_NE(TPicDocument::Fingerprint(a), TPicDocument::Fingerprint(b));
    doc.MarkSaved(TPicDocument::Fingerprint(a));
    EXPECT_TRUE(doc.Saved());
    EXPECT_EQ(doc.SavedFingerprint(), TPicDocument::Fingerprint(a));
}

// Snapshots live in a folder only this user can enter, with a name nobody can guess,
// and the folder goes with the document.
TEST_F(PicDocumentTest, SnapshotsLiveInAPrivateFolderRemovedWithTheDocument) {
    std::string folder;
    {
        TPicDocument doc;
        doc.ReplacePicture(Gradient(6, 6));
        ASSERT_TRUE(doc.PrepareEdit());
        folder = doc.UndoFolder();
        ASSERT_EQ(folder.rfind(temp_.path().toStdString() + "/", 0), 0u) << folder;
        struct stat st {};
        ASSERT_EQ(stat(folder.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files).size(), 1);
        // Nothing of the document lies loose in the shared folder.
        EXPECT_TRUE(QDir(temp_.path()).entryList(QDir::Files).isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder)));
}

} // namespace
} // namespace pixmora

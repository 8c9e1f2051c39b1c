/*
 * Drives the thumbnail list manager in a QScrollArea host through adding, reading, laying out,
 * moving, deleting, replacing and clearing photos. The fixture gives a 168 by 400 host and a
 * thumbnail size of 100. Tests that inspect loaded pictures call WaitForPictures first, since
 * reads finish after AddFiles returns. Two tests pass their own decoder, which blocks on atomics
 * to force reads to finish out of order or to still be running when the list is cleared. AddFiles
 * returns the list's count after the call, not the number added: adding one photo to a list of two
 * returns 3.
 */
#include "ImageManager.h"
#include "CollageError.h"
#include "CollageTestUtil.h"
#include "DebugLog.h"

#include <QLabel>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>

using namespace pixmora;
using namespace pixmora::testutil;

namespace {

class ImageManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(168, 400);
        // Thumbnail size 100 gives the 100 by 120 thumbnails and the layout checked below.
        manager = std::make_unique<TImageManager>(&host, 100);
    }
    std::vector<std::string> Pictures(int n) {
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i)
            names.push_back(WritePicture(dir, "p" + std::to_string(i) + ".png", 40 + i, 30));
        return names;
    }
    std::vector<std::string> Files() const {
        // The "stale" entry shows Files replaces the vector's content rather than appending to it.
        std::vector<std::string> f{"stale"};
        manager->Files(f);
        return f;
    }
    QTemporaryDir dir;
    QScrollArea host;
    std::unique_ptr<TImageManager> manager;
};

TEST_F(ImageManagerTest, LayoutAndLabelsFollowAddMoveAndDelete) {
    const auto names = Pictures(4);
    EXPECT_EQ(manager->AddFiles(names), 4);
    // Reads are still pending after AddFiles, so without this wait the states would not yet be
    // tsLoaded.
    manager->WaitForPictures();
    const auto expectLayout = [&](const std::vector<std::string>& order) {
        ASSERT_EQ(manager->Count(), int(order.size()));
        for (int i = 0; i < manager->Count(); ++i) {
            TImageThumbnail* t = manager->Thumbnail(i);
            EXPECT_EQ(t->FileName(), order[std::size_t(i)]);
            // Thumbnails stack in one column at x 10 with a 10-pixel gap; for i = 2 the top is 10
            // × 3 + 2 × 120 = 270.
            EXPECT_EQ(t->pos(), QPoint(10, 10 * (i + 1) + i * 120)) << i;
            EXPECT_EQ(t->size(), QSize(100, 120));
            EXPECT_EQ(t->Label()->text(), QString::number(i + 1));
            EXPECT_EQ(t->State(), TImageThumbnail::tsLoaded);
        }
        EXPECT_EQ(Files(), order);
    };
    expectLayout(names);

    // (20, 20) lies outside both boxes, so the click only selects.
    Click(manager->Thumbnail(2)->PictureControl(), {20, 20});
    EXPECT_EQ(manager->CurrentIndex(), 2);
    manager->MoveCurrentUp();
    EXPECT_EQ(manager->CurrentIndex(), 1);
    expectLayout({names[0], names[2], names[1], names[3]});
    manager->MoveCurrentDown();
    manager->MoveCurrentDown();
    EXPECT_EQ(manager->CurrentIndex(), 3);
    expectLayout({names[0], names[1], names[3], names[2]});
    // On the last thumbnail MoveCurrentDown changes nothing.
    manager->MoveCurrentDown(); // already last
    EXPECT_EQ(manager->CurrentIndex(), 3);

    std::vector<TImageThumbnail*> deleted;
    manager->OnDelete = [&](TImageThumbnail* t) {
        EXPECT_EQ(t->State(), TImageThumbnail::tsDeleting);
        deleted.push_back(t);
    };
    QPointer<TImageThumbnail> first = manager->Thumbnail(0);
    // The click lands in the delete box of a thumbnail that was not current, yet it is deleted at
    // once, OnDelete sees it in tsDeleting, and no thumbnail is current afterwards.
    Click(first->PictureControl(), {87, 87}); // its delete box, not selected before
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0], first.data());
    EXPECT_EQ(manager->CurrentIndex(), -1);
    expectLayout({names[1], names[3], names[2]});
    // The thumbnail survives until posted DeferredDelete events run, so it is still alive while
    // its own mouse handler returns.
    ASSERT_TRUE(first); // destroyed only after its own mouse handling
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);

    // With no current thumbnail both moves leave the order unchanged.
    manager->MoveCurrentUp(); // nothing is current
    manager->MoveCurrentDown();
    expectLayout({names[1], names[3], names[2]});
}

TEST_F(ImageManagerTest, BoxesActOnTheReleasePointOfAnyThumbnail) {
    manager->AddFiles(Pictures(1));
    manager->WaitForPictures();
    TImageThumbnail* t = manager->Thumbnail(0);
    int deletes = 0, replaces = 0;
    manager->OnDelete = [&](TImageThumbnail*) { ++deletes; };
    manager->OnReplace = [&](TImageThumbnail*) { ++replaces; };
    // Each case is a click point and the expected delete and replace calls. From the cases, the
    // replace box spans x 54 to 73 and includes y 77 to 96; x or y 97 lies outside the delete box.
    struct Case {
        QPoint p;
        int deletes, replaces;
    } cases[] = {
        // The delete box (77, 77)-(97, 97) is tried last, as it removes the thumbnail.
        {{54, 77}, 0, 1}, {{73, 96}, 0, 1}, {{74, 90}, 0, 0}, {{53, 90}, 0, 0},
        {{97, 90}, 0, 0}, {{90, 97}, 0, 0}, {{40, 40}, 0, 0},
    };
    for (const Case& c : cases) {
        deletes = replaces = 0;
        // Deselecting first lets each case show that any click also selects.
        manager->Thumbnail(0)->SetSelected(false);
        Click(t->PictureControl(), c.p);
        EXPECT_EQ(deletes, c.deletes) << c.p.x() << "," << c.p.y();
        EXPECT_EQ(replaces, c.replaces) << c.p.x() << "," << c.p.y();
        EXPECT_TRUE(t->Selected());
    }
    // Pressing outside and releasing inside a box still counts the release point.
    QTest::mousePress(t->PictureControl(), Qt::LeftButton, Qt::NoModifier, {10, 10});
    QTest::mouseRelease(t->PictureControl(), Qt::LeftButton, Qt::NoModifier, {60, 80});
    EXPECT_EQ(replaces, 1);
    // Each delete removes the only thumbnail, so every round adds a fresh picture; (77, 77) and
    // (96, 96) are opposite corners inside the delete box.
    for (QPoint p : {QPoint(77, 77), QPoint(96, 96)}) {
        deletes = 0;
        manager->AddFiles(Pictures(1));
        manager->WaitForPictures();
        Click(manager->Thumbnail(0)->PictureControl(), p);
        EXPECT_EQ(deletes, 1);
        EXPECT_EQ(manager->Count(), 0);
    }
}

TEST_F(ImageManagerTest, APhotoIsListedAtMostOnce) {
    const auto names = Pictures(3);
    const std::string upper = WritePicture(dir, "CAPS.JPG", 20, 10);
    // Of these six names only names[0] and CAPS.JPG are listed: the duplicate, the empty name, the
    // missing file and the .gif are skipped, while an upper-case .JPG is accepted.
    EXPECT_EQ(manager->AddFiles({names[0], names[0], "", dir.filePath("missing.png").toStdString(),
                                 WritePicture(dir, "x.gif", 5, 5), upper}),
              2);
    // names[0] is skipped again across calls; only names[1] is added, at index 2.
    EXPECT_EQ(manager->AddFiles({names[0], names[1]}), 3); // again in a second call
    EXPECT_EQ(manager->IndexOfFile(upper), 1);
    EXPECT_EQ(manager->IndexOfFile(names[1]), 2);
    EXPECT_EQ(manager->IndexOfFile(names[2]), -1);
    EXPECT_EQ(manager->IndexOfFile(""), -1);
    manager->WaitForPictures();
    // Without an OnDelete handler the delete box still removes the thumbnail.
    manager->OnDelete = nullptr;
    Click(manager->Thumbnail(0)->PictureControl(), {87, 87});
    EXPECT_EQ(manager->Count(), 2);
    // Once deleted, the path can be added again and goes to the end.
    EXPECT_EQ(manager->AddFiles({names[0]}), 3); // deleted, so it may come back
    EXPECT_EQ(manager->IndexOfFile(names[0]), 2);
}

TEST(ImageManagerLoading, PlaceholdersKeepTheOrderWhileReadsFinishOutOfOrder) {
    QTemporaryDir dir;
    QScrollArea host;
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i)
        names.push_back(WritePicture(dir, "p" + std::to_string(i) + ".png", 30, 20));
    std::mutex m;
    std::map<std::string, int> reads;
    std::atomic<bool> lastDone{false};
    // The decoder gets the name, the box size and the device pixel ratio; calls can overlap, so
    // the read counts are guarded by a mutex and the flag is atomic.
    TImageManager manager(&host, 100, [&](const std::string& name, int box, double ratio) {
        {
            std::lock_guard lock(m);
            ++reads[name];
        }
        // The first photo arrives only after the last one.
        if (name == names[0])
            while (!lastDone)
                std::this_thread::yield();
        // names[0] waits here until names[3] has been decoded, so its picture arrives last.
        auto picture = TThumbnailLoader::DefaultDecoder(name, box, ratio);
        if (name == names[3]) lastDone = true;
        return picture;
    });
    EXPECT_EQ(manager.AddFiles(names), 4);
    // Pending thumbnails already carry their names.
    std::vector<std::string> files;
    // Files already lists every name in addition order before any read finishes, because each name
    // gets its thumbnail at once.
    manager.Files(files);
    EXPECT_EQ(files, names);
    // A name whose read is still pending counts as listed, so the count stays 4.
    EXPECT_EQ(manager.AddFiles({names[2]}), 4);
    EXPECT_EQ(manager.IndexOfFile(names[3]), 3);
    manager.WaitForPictures();
    manager.Files(files);
    EXPECT_EQ(files, names);
    // Each file is read exactly once, even though names[2] was offered twice.
    for (const auto& n : names)
        EXPECT_EQ(reads[n], 1) << n;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(manager.Thumbnail(i)->State(), TImageThumbnail::tsLoaded);
}

// Reads still under way when the list is cleared land nowhere, waiting ones are
// dropped, and a photo added again is read again into its new thumbnail.
TEST(ImageManagerLoading, ClearDropsPendingReads) {
    QTemporaryDir dir;
    QScrollArea host;
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i)
        names.push_back(WritePicture(dir, "p" + std::to_string(i) + ".png", 30, 20));
    std::mutex m;
    std::map<std::string, int> reads;
    std::atomic<bool> release{false};
    std::atomic<int> started{0};
    // Every read counts itself, then blocks until release is set.
    TImageManager manager(&host, 100, [&](const std::string& name, int box, double ratio) {
        {
            std::lock_guard lock(m);
            ++reads[name];
        }
        ++started;
        while (!release)
            std::this_thread::yield();
        return TThumbnailLoader::DefaultDecoder(name, box, ratio);
    });
    manager.AddFiles(names);
    // At least two reads are now blocked in the decoder when Clear runs.
    while (started < 2)
        std::this_thread::yield();
    manager.Clear();
    EXPECT_EQ(manager.Count(), 0);
    // names[0] gets a new thumbnail even though its first read has not returned.
    EXPECT_EQ(manager.AddFiles({names[0]}), 1); // its first read is still running
    release = true;
    manager.WaitForPictures();
    ASSERT_EQ(manager.Count(), 1);
    EXPECT_EQ(manager.Thumbnail(0)->State(), TImageThumbnail::tsLoaded);
    // names[0] is read twice: the cleared read, whose picture lands nowhere, and the read for its
    // new thumbnail.
    EXPECT_EQ(reads[names[0]], 2);
    for (std::size_t i = 2; i < names.size(); ++i)
        EXPECT_EQ(reads[names[i]], 0) << names[i]; // dropped while waiting
}

// Pictures are kept at device pixels and laid out in logical ones. The suite runs
// once more at 200 % (see the build file), where the two differ.
TEST_F(ImageManagerTest, PicturesAreKeptAtDevicePixels) {
    // At ratio 1 the 600 by 200 picture fits the 100 box as 100 by 33; the bitmap is that size
    // times the ratio, while BitmapRect stays in logical pixels.
    const double ratio = host.devicePixelRatioF();
    manager->AddFiles({WritePicture(dir, "wide.png", 600, 200)});
    manager->WaitForPictures();
    TImage32* view = manager->Thumbnail(0)->PictureControl();
    EXPECT_EQ(view->Bitmap().Width(), std::lround(100 * ratio));
    EXPECT_EQ(view->Bitmap().Height(), std::lround(33 * ratio));
    EXPECT_EQ(view->BitmapRect().size(), QSize(100, 33));
    EXPECT_EQ(manager->Thumbnail(0)->size(), QSize(100, 120));
}

TEST_F(ImageManagerTest, UndecodablePhotosLeaveTheListWithALogLine) {
    std::vector<std::string> log;
    // The sink captures log by reference, so it is reset before the assertions and before log goes
    // out of scope.
    SetDebugLogSink([&](std::string_view line) { log.emplace_back(line); });
    const auto names = Pictures(2);
    // WriteText gives a file with a .png name that cannot be decoded.
    const std::string bad = WriteText(dir, "bad.png");
    manager->AddFiles({names[0], bad, names[1]});
    manager->WaitForPictures();
    SetDebugLogSink(nullptr);
    EXPECT_EQ(Files(), (std::vector<std::string>{names[0], names[1]}));
    // After the bad file leaves the list, names[1] is renumbered "2".
    EXPECT_EQ(manager->Thumbnail(1)->Label()->text(), "2");
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("bad.png"), std::string::npos);
}

TEST_F(ImageManagerTest, SmallPicturesFillTheSquare) {
    manager->AddFiles(
        {WritePicture(dir, "small.png", 30, 30), WritePicture(dir, "wide.jpg", 400, 100)});
    manager->WaitForPictures();
    // A 30 by 30 picture is scaled up to fill the 100 square; 400 by 100 becomes 100 by 25.
    EXPECT_EQ(manager->Thumbnail(0)->PictureControl()->BitmapRect(), QRect(0, 0, 100, 100));
    EXPECT_EQ(manager->Thumbnail(1)->PictureControl()->BitmapRect().size(), QSize(100, 25));
    // The tool tip is the bare file name without its folder.
    EXPECT_EQ(manager->Thumbnail(1)->PictureControl()->toolTip(), "wide.jpg");
}

TEST_F(ImageManagerTest, ClearAndClicksOnTheEmptyListDeselect) {
    manager->AddFiles(Pictures(3));
    manager->WaitForPictures();
    Click(manager->Thumbnail(1)->PictureControl(), {20, 20});
    EXPECT_TRUE(manager->Thumbnail(1)->Selected());
    // (140, 300) lies right of the thumbnail column, on the bare panel.
    Click(manager->Panel(), {140, 300});
    EXPECT_EQ(manager->CurrentIndex(), -1);
    EXPECT_FALSE(manager->Thumbnail(1)->Selected());
    Click(manager->Thumbnail(1)->Label(), {5, 5}); // the number is not the empty list
    Click(manager->Thumbnail(2)->PictureControl(), {20, 20});
    EXPECT_EQ(manager->CurrentIndex(), 2);
    manager->Clear();
    EXPECT_EQ(manager->Count(), 0);
    EXPECT_EQ(manager->CurrentIndex(), -1);
    manager->MoveCurrentUp(); // nothing left to move
    manager->MoveCurrentDown();
}

TEST_F(ImageManagerTest, DoubleClickUsesAndReplaceLoadsAtOnce) {
    const auto names = Pictures(3);
    manager->AddFiles({names[0], names[1]});
    manager->WaitForPictures();
    TImageThumbnail* t = manager->Thumbnail(0);
    TImageThumbnail* used = nullptr;
    manager->OnUse = [&](TImageThumbnail* th) { used = th; };
    // A double click passes its thumbnail to OnUse.
    QTest::mouseDClick(t->PictureControl(), Qt::LeftButton, Qt::NoModifier, {30, 30});
    EXPECT_EQ(used, t);

    // LoadImageFile refuses an empty name, the thumbnail's own file, a file listed elsewhere, a
    // missing file and an unreadable one, leaving the file name unchanged.
    EXPECT_FALSE(t->LoadImageFile(""));
    EXPECT_FALSE(t->LoadImageFile(names[0]));                               // its own
    EXPECT_FALSE(t->LoadImageFile(names[1]));                               // listed already
    EXPECT_FALSE(t->LoadImageFile(dir.filePath("gone.png").toStdString())); // missing
    EXPECT_FALSE(t->LoadImageFile(WriteText(dir, "broken.jpg")));           // cannot be read
    EXPECT_EQ(t->FileName(), names[0]);
    // A successful replace loads at once: the thumbnail is tsLoaded, index 0 now lists names[2],
    // and names[0] is no longer listed.
    EXPECT_TRUE(t->LoadImageFile(names[2]));
    EXPECT_EQ(t->FileName(), names[2]);
    EXPECT_EQ(t->State(), TImageThumbnail::tsLoaded);
    EXPECT_EQ(manager->IndexOfFile(names[2]), 0);
    EXPECT_EQ(manager->IndexOfFile(names[0]), -1);
}

TEST(ImageManagerHost, NilArgumentsAndAHostDestroyedFirst) {
    try {
        TImageManager m(nullptr, 100);
        FAIL();
    } catch (const ECollageError& e) {
        // Null arguments throw ECollageError with these exact texts.
        EXPECT_STREQ(e.what(),
                     "[Error] TImageManager.Create() -- Parameter AScrollingControl is nil.");
    }
    try {
        TImageThumbnail t(nullptr, 100);
        FAIL();
    } catch (const ECollageError& e) {
        EXPECT_STREQ(e.what(), "[Error] TImageThumbnail.Create() -- Parameter AOwner is nil.");
    }
    QTemporaryDir dir;
    auto host = std::make_unique<QScrollArea>();
    // A thumbnail size of 30 is raised to 60.
    TImageManager manager(host.get(), 30); // clamped
    EXPECT_EQ(manager.ThumbnailSize(), 60);
    manager.AddFiles({WritePicture(dir, "a.png", 10, 10)});
    // Destroying the host first empties the list; AddFiles then adds nothing and WaitForPictures
    // still returns.
    host.reset();
    EXPECT_EQ(manager.Count(), 0);
    EXPECT_EQ(manager.AddFiles({WritePicture(dir, "b.png", 10, 10)}), 0);
    manager.WaitForPictures();
}

} // namespace

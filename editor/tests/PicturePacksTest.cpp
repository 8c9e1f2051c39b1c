// The picture list's packs come from the program's own pack folder: on a fresh data
// folder every entry fills the list without the download window.
#include "EditorCommandTable.h"
#include "EditorTestSupport.h"
#include "Language.h"
#include "PackSource.h"
#include "PicturesPage.h"
#include "SysUtils.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>

#include <filesystem>

using namespace pixmora;
using namespace pixmora::test;

namespace {

using PicturePacks = EditorTest;

// The config folder is moved to the test's temporary folder and the asset server variable is
// removed, so packs can come only from the local pack folder.
TEST_F(PicturePacks, EveryPackFillsTheListFromTheProgramsOwnFolder) {
    qputenv("XDG_CONFIG_HOME", (temp_.path() + "/config").toUtf8());
    qunsetenv("PIXMORA_ASSET_SERVER");
    ASSERT_FALSE(LocalPackFolder().empty());
    int asked = 0;
    TEditorDialogs& dialogs = w_->Table().dialogs;
    const auto saved = dialogs.downloadPack;
    // Every download request is counted and refused. The test expects the count to stay at zero,
    // meaning no download window was needed.
    dialogs.downloadPack = [&](QWidget*, const std::string&, const std::string&) {
        ++asked;
        return false;
    };
    auto* combo = w_->findChild<QComboBox*>("cmbAddPicture");
    auto* list = w_->findChild<QListWidget*>("listPictures");
    // Pack loading runs while the page is busy, so each step waits up to 20 seconds for it to
    // finish.
    QTRY_VERIFY_WITH_TIMEOUT(!w_->PicturesPage()->Busy(), 20000);
    ASSERT_EQ(combo->count(), 23);
    // Entry 0 is skipped; entries 1 to 22 are each chosen in turn.
    for (int i = 1; i < combo->count(); ++i) {
        const std::string name = combo->itemText(i).toStdString();
        SCOPED_TRACE(name);
        w_->PicturesPage()->Choose(i);
        QTRY_VERIFY_WITH_TIMEOUT(!w_->PicturesPage()->Busy(), 20000);
        // Choosing a pack leaves a usable zip of that name in the data folder.
        EXPECT_TRUE(PackFileUsable(GetDataFolder() + name + ".zip"));
        // Twelve pictures or more; the first five packs add a mirrored copy of each.
        EXPECT_GE(list->count(), i <= 5 ? 24 : 12);
        if (i <= 5) {
            // These packs pair each picture with a mirrored copy, so the count must be even.
            EXPECT_EQ(list->count() % 2, 0);
        }
    }
    EXPECT_EQ(asked, 0);
    dialogs.downloadPack = saved;
}

TEST_F(PicturePacks, ADamagedPackInAnEmptySourceLeavesTheListEmptyWithAMessage) {
    qputenv("XDG_CONFIG_HOME", (temp_.path() + "/config").toUtf8());
    // The asset server points to a folder that does not exist, so no source can supply packs.
    qputenv("PIXMORA_ASSET_SERVER", (temp_.path() + "/no-packs").toUtf8());
    QTRY_VERIFY_WITH_TIMEOUT(!w_->PicturesPage()->Busy(), 20000);
    {
        // The block closes the file, so its 40000 bytes of 'x' (not a zip) are written before the
        // page reads them.
        QFile damaged(QString::fromStdString(GetDataFolder() + "Glasses.zip"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(40000, 'x'));
    }
    w_->PicturesPage()->Choose(6);
    QTRY_VERIFY_WITH_TIMEOUT(!w_->PicturesPage()->Busy(), 20000);
    // A damaged pack leaves the list empty and shows the missing-or-damaged message.
    EXPECT_EQ(w_->findChild<QListWidget*>("listPictures")->count(), 0);
    EXPECT_EQ(w_->findChild<QLabel*>("txtInfo")->text().toStdString(),
              "These pictures are not available: their picture pack is missing or damaged.");
    qunsetenv("PIXMORA_ASSET_SERVER");
}

} // namespace

// With a server as the pack source, a missing pack comes through the download window
// installed into the editor and fills the picture list.
#include "../../testing/LoopbackHttpServer.h"
#include "../../testing/TestPacks.h"
#include "DownloadPack.h"
#include "EditorCommandTable.h"
#include "EditorTestSupport.h"
#include "PackSource.h"
#include "PicturesPage.h"
#include "SysUtils.h"
#include "TfrmDownPhoto.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

using namespace pixmora;
using namespace pixmora::test;

namespace {

using EditorPackDownload = EditorTest;

// Needs a local HTTP server answering one request. Settings go to a config folder under the test's
// temp directory, and the asset server variable points the pack source at the server.
TEST_F(EditorPackDownload, ChoosingHatDownloadsThePackAndFillsTheList) {
    LoopbackHttpServer server;
    // Only one reply is queued, so a second download request would find no answer.
    server.Enqueue(LoopbackReply::Ok(AsString(MakePicturePack("Hat", 3))));
    qputenv("XDG_CONFIG_HOME", (temp_.path() + "/config").toUtf8());
    qputenv("PIXMORA_ASSET_SERVER", QByteArray::fromStdString(server.BaseUrl()));
    auto* combo = w_->findChild<QComboBox*>("cmbAddPicture");
    auto* list = w_->findChild<QListWidget*>("listPictures");
    // The pictures page loads in the background. Choosing a pack before that ends would race with
    // the first fill of the list.
    QTRY_VERIFY_WITH_TIMEOUT(!w_->PicturesPage()->Busy(), 20000);
    const int hat = combo->findText("Hat");
    ASSERT_GT(hat, 0);
    int forms = 0;
    // `Choose` runs the download window modally and blocks, so a timer polling every 10 ms clicks
    // Download from inside that modal loop.
    QTimer confirm;
    QObject::connect(&confirm, &QTimer::timeout, [&] {
        auto* form = qobject_cast<TfrmDownPhoto*>(QApplication::activeModalWidget());
        // The "clicked" property marks a form already clicked, so each window is counted and
        // clicked once.
        if (!form || !form->btnDownload->isEnabled() || form->property("clicked").toBool()) return;
        ++forms;
        form->setProperty("clicked", true);
        QTest::mouseClick(form->btnDownload, Qt::LeftButton);
    });
    confirm.start(10);
    w_->PicturesPage()->Choose(hat);
    QTRY_VERIFY_WITH_TIMEOUT(!w_->PicturesPage()->Busy(), 20000);
    confirm.stop();
    EXPECT_EQ(forms, 1);
    // Exactly one request, at the pack's path under /photos, shows the pack was fetched once and
    // by name.
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].Path(), "/photos/Hat.zip");
    EXPECT_TRUE(PackFileUsable(GetDataFolder() + "Hat.zip"));
    EXPECT_EQ(list->count(), 3);
    // The asset server variable is cleared so later tests in the process go back to the default
    // pack source.
    qunsetenv("PIXMORA_ASSET_SERVER");
}

} // namespace

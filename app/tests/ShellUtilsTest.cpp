/*
 * Tests OpenUrl through a fake desktop that records each URL it is asked to open and each program
 * it is asked to start. Tests the message-box helpers by answering the modal box from a zero-time
 * timer.
 */
#include "ShellUtils.h"
#include "Language.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace pixmora;

namespace {

struct FakeDesktop {
    std::vector<QUrl> opened;
    std::vector<QStringList> started;
    // Decides what the open call reports; starting a program always reports success.
    bool openSucceeds = true;

    DesktopOpener Opener() {
        return {[this](const QUrl& u) {
                    opened.push_back(u);
                    return openSucceeds;
                },
                [this](const QString& p, const QStringList& a) {
                    started.push_back(QStringList{p} + a);
                    return true;
                }};
    }
};

// Answers the next modal message box with the given button and reports what it saw.
struct BoxAnswer {
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;

    // Call before the box is shown: the timer fires only once the box's modal event loop runs,
    // then it records the caption and icon and clicks the given button.
    void Next(QMessageBox::StandardButton button) {
        QTimer::singleShot(0, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            icon = box->icon();
            box->button(button)->click();
        });
    }
};

} // namespace

TEST(OpenUrl, BlankTargetsDoNothing) {
    FakeDesktop desk;
    for (const char* t : {"", "   ", "\t"})
        OpenUrl(t, desk.Opener());
    EXPECT_TRUE(desk.opened.empty());
    EXPECT_TRUE(desk.started.empty());
}

TEST(OpenUrl, AddressesAndDocuments) {
    FakeDesktop desk;
    // Spaces around the target are trimmed and an upper-case scheme is still read as a web
    // address; a plain path becomes a local file URL.
    OpenUrl("  HTTP://example.org/a?b=1 ", desk.Opener());
    OpenUrl("https://www.zentrox.example/pixmora/", desk.Opener());
    OpenUrl("/tmp/some doc.pdf", desk.Opener());
    ASSERT_EQ(desk.opened.size(), 3u);
    EXPECT_EQ(desk.opened[0].host(), "example.org");
    EXPECT_EQ(desk.opened[1].toString(), "https://www.zentrox.example/pixmora/");
    EXPECT_EQ(desk.opened[2], QUrl::fromLocalFile("/tmp/some doc.pdf"));
    EXPECT_TRUE(desk.started.empty());
}

TEST(OpenUrl, HtmlWithoutHandlerGoesToTheBrowser) {
    FakeDesktop desk;
    desk.openSucceeds = false;
    // When opening fails, a file ending in .html in any letter case is handed to a browser
    // program; other files are not retried, so the .txt starts nothing.
    OpenUrl("/tmp/page.HTML", desk.Opener());
    OpenUrl("/tmp/notes.txt", desk.Opener());
    ASSERT_EQ(desk.started.size(), 1u);
    EXPECT_EQ(desk.started[0], (QStringList{"sensible-browser", "/tmp/page.HTML"}));
}

TEST(MessageBoxes, CaptionsIconsAndAnswers) {
    BoxAnswer answer;
    answer.Next(QMessageBox::Ok);
    EXPECT_TRUE(QueryBox(nullptr, "Sure?"));
    EXPECT_EQ(answer.caption, QString::fromStdString(lang::STR_QUERY));
    EXPECT_EQ(answer.icon, QMessageBox::Question);

    answer.Next(QMessageBox::Cancel);
    EXPECT_FALSE(QueryBox(nullptr, "Sure?"));

    answer.Next(QMessageBox::Ok);
    WarningBox("Careful");
    EXPECT_EQ(answer.caption, "Warning");
    EXPECT_EQ(answer.icon, QMessageBox::Warning);

    answer.Next(QMessageBox::Ok);
    InfoBox("Zentrox Pixmora v2.7");
    EXPECT_EQ(answer.caption, "Information");
    EXPECT_EQ(answer.icon, QMessageBox::Information);
}

// The Translate command: the translator window, then the language table reloaded and
// every editor text set again.
#include "EditorTestSupport.h"
#include "Language.h"
#include "LanguageFile.h"
#include "SysUtils.h"
#include "TThreadedChecker.h"
#include "TfrmTranslate.h"

#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

#include <filesystem>

using namespace pixmora;

namespace {

// Returns the first visible top-level TfrmTranslate, or null when none is shown; hidden instances
// left over from earlier runs are passed over.
TfrmTranslate* OpenTranslator() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = dynamic_cast<TfrmTranslate*>(w); t && t->isVisible()) return t;
    return nullptr;
}

// Linear search of the translator's entries by key; returns -1 when no entry has that key.
int EntryOf(const TfrmTranslate& w, const std::string& key) {
    for (size_t i = 0; i < w.Entries().size(); ++i)
        if (w.Entries()[i].Key == key) return int(i);
    return -1;
}

// Runs the editor's Translate command; `act` works in the window while it is shown.
void Translate(TfrmPicDesigner& editor, const std::function<void(TfrmTranslate&)>& act) {
    // Set only after `act` has run, so the check after the trigger shows the window really
    // appeared and the callback finished.
    bool ran = false;
    // Queued before the trigger so it fires from the event loop the command keeps running while
    // the window is shown; EXPECT_TRUE(ran) passing after trigger() returns relies on that.
    // reject() then closes the window and lets the command go on to reload the language.
    QTimer::singleShot(0, [&] {
        TfrmTranslate* w = OpenTranslator();
        ASSERT_NE(w, nullptr);
        act(*w);
        ran = true;
        w->reject();
    });
    editor.Action("ActTranslate")->trigger();
    EXPECT_TRUE(ran);
}

// The program folder's language file, the one the command loads again; removed after.
struct ProgramLanguageFile {
    // The file sits beside the executable, so the test needs a writable program folder.
    std::string path = GetExeDir() + "language.znxlang";
    ProgramLanguageFile() {
        // Removes any left-over file first, so the translator starts from an empty table.
        std::filesystem::remove(path);
        // Makes it the file in use, so the translator edits this one.
        EXPECT_TRUE(WriteLanguageFile(path, {}));
        EXPECT_TRUE(LoadLanguage(path));
    }
    // Deletes the file and puts the built-in texts back, so tests after this one see the default
    // English strings.
    ~ProgramLanguageFile() {
        std::filesystem::remove(path);
        lang::ResetToDefaults();
    }
};

} // namespace

TEST(TranslateCommand, SavedTranslationRenamesTheMenuAndClearingBringsEnglishBack) {
    ProgramLanguageFile file;
    TfrmPicDesigner editor;
    auto* fileMenu = editor.findChild<QMenu*>("mnuFile");
    ASSERT_NE(fileMenu, nullptr);
    EXPECT_TRUE(editor.Action("ActTranslate")->isEnabled());
    EXPECT_EQ(fileMenu->title(), "File");

    // Picks the BTN_FILE entry, types its translation and saves; Modified() being false afterwards
    // shows Save wrote everything that was edited.
    Translate(editor, [](TfrmTranslate& w) {
        w.ShowEntry(EntryOf(w, "BTN_FILE"));
        w.findChild<QPlainTextEdit*>("txtNew")->setPlainText("Datei");
        w.Save();
        EXPECT_FALSE(w.Modified());
    });
    // The menu title changes only after the window closes, which shows the command itself reloads
    // the table and sets the editor's texts again.
    EXPECT_EQ(fileMenu->title(), "Datei");
    EXPECT_EQ(lang::BTN_FILE, "Datei");

    // Reopening shows the saved translation was read back; clearing and saving removes it, so the
    // entry falls back to its English text.
    Translate(editor, [](TfrmTranslate& w) {
        EXPECT_EQ(w.Entries()[size_t(EntryOf(w, "BTN_FILE"))].Translation, "Datei");
        w.Clear();
        w.Save();
    });
    EXPECT_EQ(fileMenu->title(), "File");
    // The application display name stays as it was after the reload.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Zentrox Pixmora v2.7");
}

TEST(TranslateCommand, UsageReportSwitchIsOffByDefaultAndShowsTheText) {
    QTemporaryDir config;
    // Points the settings lookup at an empty temporary folder, so the switch is read with no
    // stored value and shows its default; the variable is unset at the end so later tests use the
    // normal location.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    TfrmPicDesigner editor;
    EXPECT_EQ(FindUpdateChecker(&editor), nullptr) << "tests never start the checker";
    auto* action = editor.findChild<QAction*>("ActUsageReport");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), "Send Anonymous Usage Report");
    EXPECT_TRUE(action->isCheckable());
    EXPECT_FALSE(action->isChecked());
    // Only the fixed start and end of the tooltip are checked, because the uptime value in the
    // middle changes from run to run.
    EXPECT_TRUE(action->toolTip().startsWith("uid=Pixmora&uptime="));
    EXPECT_TRUE(action->toolTip().endsWith("&sys=20&version=Pixmora1.7"));
    qunsetenv("XDG_CONFIG_HOME");
}

// Developer screenshots (not part of the suite): only with PIXMORA_SHOT_DIR set.
TEST(Shots, Translator) {
    const QString dir = qEnvironmentVariable("PIXMORA_SHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP();
    const QString tag = qEnvironmentVariable("PIXMORA_SHOT_TAG");
    ProgramLanguageFile file;
    TfrmPicDesigner editor;
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // Waits for painting to settle, then grabs the screen area under the frame geometry, so the
    // window decoration is included, unlike QWidget::grab.
    auto grab = [&](QWidget* w, const QString& name) {
        QTest::qWait(800);
        const QRect r = w->frameGeometry();
        w->screen()
            ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
            .save(dir + "/" + name + tag + ".png");
    };
    grab(&editor, "editor-before");
    Translate(editor, [&](TfrmTranslate& w) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        // Fills several entries one after another; each ShowEntry moves to a new entry, and the
        // text typed before it is kept.
        for (auto [key, text] : {std::pair{"BTN_FILE", "Datei"},
                                 {"BTN_EDIT", "Bearbeiten"},
                                 {"BTN_ADD_OBJECTS", "Objekte hinzufügen"},
                                 {"BTN_HELP", "Hilfe"},
                                 {"BTN_ADJUST_IMAGE", "Bild anpassen"},
                                 {"BTN_BEAUTIFY", "Verschönern"},
                                 {"BTN_FILTER", "Bildfilter"},
                                 {"BTN_SAVE", "Speichern"},
                                 {"BTN_OPEN", "Öffnen"}}) {
            w.ShowEntry(EntryOf(w, key));
            w.findChild<QPlainTextEdit*>("txtNew")->setPlainText(QString::fromUtf8(text));
        }
        // Shows BTN_OPEN again so its text is the one in the screenshot.
        w.ShowEntry(EntryOf(w, "BTN_OPEN"));
        grab(&w, "translator");
        w.Save();
    });
    editor.SetTexts();
    grab(&editor, "editor-after");
}

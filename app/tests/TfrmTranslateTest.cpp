/*
 * Tests the translator dialog through a fixture that puts its data folder in a temporary directory
 * and swaps every user prompt for a recorder. The recorder lets a test script the answers and
 * count queries, warnings and beeps. Each test opens a dialog and drives it with ShowEntry, typed
 * key events or direct calls. It then checks the entry list, the tree cells, the text boxes and
 * the Modified flag. File tests write language files and inspect their unpacked UTF-16 text, and a
 * last test checks the size limit on language files.
 */
#include "TfrmTranslate.h"

#include "../core/tests/TestSupport.h"
#include "Language.h"
#include "LanguageFile.h"
#include "PackedStream.h"
#include "SysUtils.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <filesystem>

using namespace pixmora;
using namespace pixmora::test;

namespace {

// Records every prompt the dialog raises instead of showing it: query returns the scripted answer,
// and openFile and saveFile return the preset paths.
struct FakePrompts {
    int beeps = 0;
    std::vector<std::string> queries, warnings;
    bool answer = false;
    std::string openPath, savePath;

    // The lambdas capture this, so the FakePrompts must outlive every dialog built from them; the
    // fixture member does, since tests create dialogs after it.
    TTranslatePrompts Make() {
        TTranslatePrompts p;
        p.query = [this](QWidget*, const std::string& t) {
            queries.push_back(t);
            return answer;
        };
        p.warning = [this](QWidget*, const std::string& t) { warnings.push_back(t); };
        p.openFile = [this](QWidget*, const std::string&, const std::string&) { return openPath; };
        p.saveFile = [this](QWidget*, const std::string&, const std::string&) { return savePath; };
        p.beep = [this] { ++beeps; };
        return p;
    }
};

// Returns an empty array when the file cannot be opened, so a missing file compares unequal to any
// written bytes instead of failing loudly.
QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Translator : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Declared after dir, so dir.path() is already valid when this initializer runs; it points
    // XDG_DATA_HOME at a data subfolder of the temporary directory.
    EnvGuard dataHome{"XDG_DATA_HOME", (dir.path() + "/data").toUtf8().constData()};
    FakePrompts prompts;

    std::string Path(const char* name) { return (dir.path() + "/" + name).toStdString(); }

    // Every dialog gets a fresh prompt set bound to the same recorder, and no parent widget; the
    // default empty file name opens without a file.
    std::unique_ptr<TfrmTranslate> Open(const std::string& file = {}) {
        return std::make_unique<TfrmTranslate>(nullptr, prompts.Make(), file);
    }
    static QPlainTextEdit* Box(TfrmTranslate& w, const char* name) {
        return w.findChild<QPlainTextEdit*>(name);
    }
    // Column 0 holds the entry number, column 1 the English text and column 2 the translation, as
    // the checks below read them.
    static QString Cell(TfrmTranslate& w, int row, int column) {
        auto* model = w.findChild<QTreeView*>("TranslateTree")->model();
        return model->data(model->index(row, column)).toString();
    }
    // Types into txtNew the way a user does, the lines separated by Return.
    static void Type(TfrmTranslate& w, const QStringList& lines) {
        QPlainTextEdit* box = Box(w, "txtNew");
        for (int i = 0; i < lines.size(); ++i) {
            // Return goes between lines only, so two lines give one Return; the dialog drops it,
            // as "first" and "second" become "firstsecond".
            if (i > 0) QTest::keyClick(box, Qt::Key_Return);
            for (QChar c : lines[i]) { // QTest::keyClicks knows Latin-1 letters only
                // Key_unknown with a text makes the box insert that text as typed, so letters
                // beyond Latin-1 such as ö or Cyrillic still arrive as key events.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(box, &press);
                QApplication::sendEvent(box, &release);
            }
        }
    }
    static void SetHidden(TfrmTranslate& w, bool on) {
        // setChecked emits a signal only on a real change, so setting the current state leaves the
        // dialog untouched.
        w.findChild<QCheckBox*>("chkHideTranslated")->setChecked(on);
    }
    // A language file translating the given entries.
    void WriteFile(const std::string& path,
                   const std::vector<std::pair<int, std::string>>& values) {
        // One entry per reference key in table order, all empty, then the given indices are
        // filled; an index must be below the table size, as list is indexed unchecked.
        auto table = ReferenceTable();
        std::vector<LanguageEntry> list;
        for (auto& e : table)
            list.push_back({e.key, ""});
        for (auto& [i, v] : values)
            list[size_t(i)].value = v;
        // ASSERT_TRUE in a void helper returns only from the helper, so the calling test goes on
        // even when the file was not written.
        ASSERT_TRUE(WriteLanguageFile(path, list));
    }
};

} // namespace

TEST_F(Translator, ListsTheReferenceTableWithTitleAndHint) {
    LogCapture log;
    const QString before = QGuiApplication::applicationDisplayName();
    auto w = Open();
    // The reference table has 322 entries, numbered 0 to 321 in the first column.
    ASSERT_EQ(w->Entries().size(), 322u);
    EXPECT_EQ(w->findChild<QTreeView*>("TranslateTree")->model()->rowCount(), 322);
    EXPECT_EQ(Cell(*w, 0, 0), "0");
    EXPECT_EQ(Cell(*w, 321, 0), "321");
    EXPECT_EQ(w->Entries()[321].Key, "STR_Pattern_Collage");
    EXPECT_EQ(Cell(*w, 321, 1), "Pattern Collage");
    EXPECT_EQ(Cell(*w, 6, 1), "OK");
    EXPECT_TRUE(log.Has("TotalCount:322"));
    EXPECT_TRUE(log.Has("LangSize:"));
    EXPECT_TRUE(log.Has("No Need Save"));
    EXPECT_EQ(w->windowTitle(), "Zentrox Pixmora v2.7 Language Translator");
    // While the dialog is open its title is also the application display name; reject puts the
    // earlier name back, as checked at the end.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), w->windowTitle());
    EXPECT_EQ(w->findChild<QLabel*>("lblHint")->text().toStdString(),
              "This feature will help you to translate the english version of Zentrox Pixmora "
              "v2.7 to your local language. Total 322 strings are in english. 0 already are "
              "translated.");
    EXPECT_FALSE(w->findChild<QLabel*>("imgLogo")->pixmap().isNull());
    EXPECT_EQ(w->Selected(), 0) << "the first entry is shown";
    EXPECT_EQ(Box(*w, "txtEnglish")->toPlainText().toStdString(), lang::STR_HOME_URL);
    EXPECT_FALSE(w->Modified());
    w->reject();
    // An unmodified dialog closes without asking to save.
    EXPECT_TRUE(prompts.queries.empty());
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), before);
}

TEST_F(Translator, TitleAndHintTakeTranslatedFormatsSafely) {
    std::string title = lang::STR_TRANSLATION_TITLE, hint = lang::STR_TRANSLATE_HINT;
    // Only the first placeholder of the title is filled: "%s %n %x Übersetzer %s" keeps everything
    // after the program name literally, so stray or unknown specifiers never reach a printf-style
    // formatter.
    lang::STR_TRANSLATION_TITLE = "%s %n %x Übersetzer %s";
    // The hint placeholders are filled in order with the program name, the total 322 and the
    // translated count 0, whatever their letter, and "%%d" stays as written.
    lang::STR_TRANSLATE_HINT = "%d von %d (%s) %%d";
    auto w = Open();
    // Restored as soon as the dialog has read them, so later tests see the original strings.
    lang::STR_TRANSLATION_TITLE = title;
    lang::STR_TRANSLATE_HINT = hint;
    EXPECT_EQ(w->windowTitle(), "Zentrox Pixmora v2.7 %n %x Übersetzer %s");
    EXPECT_EQ(w->findChild<QLabel*>("lblHint")->text(), "Zentrox Pixmora v2.7 von 322 (0) %%d");
}

TEST_F(Translator, EditsJoinLinesAndOnlyRealChangesSetModified) {
    LogCapture log;
    auto w = Open();
    w->ShowEntry(5);
    Type(*w, {"first", "second"});
    EXPECT_EQ(w->Entries()[5].Translation, "firstsecond");
    EXPECT_EQ(Cell(*w, 5, 2), "firstsecond");
    EXPECT_TRUE(w->Modified());
    EXPECT_TRUE(log.Has("Need Save"));
    EXPECT_EQ(w->TranslatedCount(), 1);

    // Looking around never changes a translation nor Modified, in either state.
    for (bool modified : {true, false}) {
        // With modified true the already edited dialog is reused; with false a fresh, unmodified
        // one is opened and checked the same way.
        auto fresh = modified ? nullptr : Open();
        TfrmTranslate& v = modified ? *w : *fresh;
        const auto before = v.Entries();
        v.ShowEntry(6);
        v.StepNext();
        v.StepLast();
        v.FindNext("String");
        SetHidden(v, true);
        SetHidden(v, false);
        v.ShowEntry(5);
        for (size_t i = 0; i < before.size(); ++i)
            ASSERT_EQ(v.Entries()[i].Translation, before[i].Translation) << i;
        EXPECT_EQ(v.Modified(), modified);
        // Closing the fresh, unmodified dialog must not ask, which the single query expected at
        // the end confirms.
        if (!modified) v.reject();
    }
    EXPECT_EQ(Box(*w, "txtNew")->toPlainText(), "firstsecond");

    // Edit, step away, close: asks, and a No keeps the file as it was.
    Type(*w, {"!"});
    // The edit of "!" happens before stepping away, so the dialog is modified when reject asks.
    w->StepNext();
    w->reject();
    // Exactly one query in the whole test: none of the looking around and neither unmodified close
    // asked, and the answer false declined the save.
    EXPECT_EQ(prompts.queries, std::vector<std::string>{lang::STR_SAVE_QUERY});
}

TEST_F(Translator, StepsFindsAndHides) {
    auto w = Open();
    // Stepping walks shown entries and beeps at either end.
    w->ShowEntry(1);
    // StepLast moves to the previous shown entry, here from 1 to 0, and a second one at the top
    // only beeps.
    w->StepLast();
    EXPECT_EQ(w->Selected(), 0);
    w->StepLast();
    EXPECT_EQ(prompts.beeps, 1);
    w->ShowEntry(321);
    w->StepNext();
    EXPECT_EQ(prompts.beeps, 2);
    EXPECT_EQ(w->Selected(), 321);

    w->ShowEntry(55); // BTN_OPEN
    Type(*w, {"Datei öffnen"});
    w->ShowEntry(10);
    Type(*w, {"versteckt"});
    // Hiding translated entries hides 10 and 55 and moves the selection to the first shown entry.
    SetHidden(*w, true);
    EXPECT_TRUE(w->IsHidden(10));
    EXPECT_EQ(w->Selected(), 0) << "the first shown entry is shown";
    w->StepNext();
    w->StepNext();
    // Two steps from 0 never land on the hidden entry 10.
    EXPECT_TRUE(w->Selected() > 0 && w->Selected() != 10);
    SetHidden(*w, false);

    struct Case {
        QString text;
        int row; // -1: no match
    } cases[] = {{"", -1}, {"321", 321}, {"ÖFFNEN", 55}};
    for (const Case& c : cases) {
        // Find starts a new search from the top, which each case relies on.
        w->Find();
        const int beeps = prompts.beeps;
        EXPECT_EQ(w->FindNext(c.text), c.row >= 0) << c.text.toStdString();
        if (c.row >= 0) {
            EXPECT_EQ(w->Selected(), c.row);
            EXPECT_EQ(w->LastMatch(), c.row);
        } else {
            EXPECT_EQ(prompts.beeps, beeps + 1);
        }
    }

    // Next continues after the last match and never wraps.
    w->Find();
    std::vector<int> rows;
    // The loop ends at the first failed search, so rows holds every match in order; being sorted
    // shows the search only goes forward.
    while (w->FindNext("next string"))
        rows.push_back(w->LastMatch());
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    const int last = w->LastMatch();
    // A failed search leaves LastMatch at the last hit.
    EXPECT_FALSE(w->FindNext("next string"));
    EXPECT_EQ(w->LastMatch(), last);

    // A match in a hidden entry empties both boxes, selects nothing and beeps.
    SetHidden(*w, true);
    w->Find();
    const int beeps = prompts.beeps;
    EXPECT_TRUE(w->FindNext("versteckt"));
    EXPECT_EQ(w->LastMatch(), 10);
    EXPECT_EQ(w->Selected(), -1);
    EXPECT_TRUE(Box(*w, "txtEnglish")->toPlainText().isEmpty());
    EXPECT_TRUE(Box(*w, "txtNew")->toPlainText().isEmpty());
    EXPECT_TRUE(Box(*w, "txtNew")->isReadOnly());
    EXPECT_EQ(prompts.beeps, beeps + 1);
    EXPECT_FALSE(w->FindNext("versteckt")) << "the next search starts after it";
    EXPECT_EQ(w->Entries()[10].Translation, "versteckt");

    // Ctrl+F anywhere opens the search.
    w->FindDialog()->hide();
    QTest::keyClick(w->findChild<QTreeView*>("TranslateTree"), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(w->FindDialog()->isVisible());
    EXPECT_EQ(w->LastMatch(), -1);
}

TEST_F(Translator, EveryEntryTranslatedAndHiddenLeavesSteppingIdle) {
    std::vector<std::pair<int, std::string>> all;
    for (int i = 0; i < 322; ++i)
        all.emplace_back(i, "t" + std::to_string(i));
    WriteFile(Path("all.znxlang"), all);
    auto w = Open(Path("all.znxlang"));
    EXPECT_EQ(w->TranslatedCount(), 322);
    SetHidden(*w, true);
    for (int i = 0; i < 322; ++i)
        ASSERT_TRUE(w->IsHidden(i));
    const int beeps = prompts.beeps;
    w->ShowEntry(3); // hidden: beeps
    EXPECT_EQ(prompts.beeps, beeps + 1);
    // With nothing shown, stepping neither beeps nor selects anything.
    w->StepNext();
    w->StepLast();
    EXPECT_EQ(prompts.beeps, beeps + 1);
    EXPECT_EQ(w->Selected(), -1);
    EXPECT_TRUE(Box(*w, "txtNew")->isReadOnly());
    EXPECT_FALSE(w->Modified());
}

TEST_F(Translator, EveryCharacterSurvivesSaveAndLoad) {
    // The values cover Cyrillic, CJK, characters outside the BMP, padding spaces, both quote
    // kinds, a tab and the separator characters = ; [ ].
    const std::vector<std::pair<int, QString>> values = {{6, "Открыть файл"},
                                                         {7, "打开文件"},
                                                         {8, "😀 Smile 👍🏽"},
                                                         {9, " padded "},
                                                         {10, "\"quoted\""},
                                                         {11, "'single'"},
                                                         {12, "X"},
                                                         {13, "'A';"},
                                                         {14, "tab\tinside"},
                                                         {15, "= and ; and [x]"}};
    auto w = Open(Path("new.znxlang"));
    for (auto& [i, v] : values) {
        w->ShowEntry(i);
        // Set directly instead of typed, since the tab and emoji cannot come through the Type
        // helper.
        Box(*w, "txtNew")->setPlainText(v);
    }
    w->Save();
    EXPECT_FALSE(w->Modified());
    EXPECT_TRUE(prompts.warnings.empty());
    auto again = Open(Path("new.znxlang"));
    for (auto& [i, v] : values)
        EXPECT_EQ(again->Entries()[size_t(i)].Translation, v) << i;
    // The count equals the number of values, so no other entry gained text through the round trip.
    EXPECT_EQ(again->TranslatedCount(), int(values.size()));
    EXPECT_EQ(again->findChild<QLabel*>("lblStatus")->text().toStdString(), Path("new.znxlang"));
}

TEST_F(Translator, FileBytesAndTheIdenticalDatedCopy) {
    auto w = Open(Path("lang.znxlang"));
    w->ShowEntry(6);
    Type(*w, {"Gut"});
    w->ShowEntry(9);
    Type(*w, {" padded "});
    ASSERT_TRUE(w->SaveTranslationFile(Path("lang.znxlang")));
    const QByteArray packed = ReadBytes(QString::fromStdString(Path("lang.znxlang")));
    // The file on disk is packed; unpacked it starts with the UTF-16 little-endian byte order mark
    // FF FE.
    const std::string text = UnpackBytes(packed.toStdString());
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(0, 2), "\xFF\xFE");
    // The text after the two-byte mark is read as (size - 2) / 2 UTF-16 code units.
    const QString decoded = QString::fromUtf16(reinterpret_cast<const char16_t*>(text.data() + 2),
                                               qsizetype(text.size() - 2) / 2);
    const QStringList lines = decoded.split("\r\n");
    ASSERT_EQ(lines.size(), 324) << "header, 322 entries, nothing after the last CR LF";
    EXPECT_EQ(lines[0], "[language]");
    // Entry n sits on line n + 1, after the "[language]" header, and untranslated keys keep an
    // empty value.
    EXPECT_EQ(lines[1], "STR_HOME_URL=");
    EXPECT_EQ(lines[7], "BTN_OK=Gut");
    // A value with leading or trailing spaces is written in double quotes so the spaces survive
    // loading.
    EXPECT_EQ(lines[10], "BTN_ABORT=\" padded \"");
    EXPECT_EQ(lines[322], "STR_Pattern_Collage=");
    EXPECT_TRUE(lines[323].isEmpty());

    // Saving over it leaves a dated copy with the same bytes in the data folder.
    QDir data(QString::fromStdString(GetDataFolder()));
    // The first save created the file, so there was nothing to copy yet.
    EXPECT_TRUE(data.entryList({"*.znxlang"}, QDir::Files).isEmpty());
    ASSERT_TRUE(w->SaveTranslationFile(Path("lang.znxlang")));
    const QStringList copies = data.entryList({"*.znxlang"}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(ReadBytes(data.filePath(copies[0])),
              ReadBytes(QString::fromStdString(Path("lang.znxlang"))));
    // The copy also equals the bytes of the first save, so saving the same translations twice
    // writes identical bytes.
    EXPECT_EQ(ReadBytes(data.filePath(copies[0])), packed);
}

TEST_F(Translator, OpenAsksFirstAndRefusesOtherFiles) {
    WriteFile(Path("good.znxlang"), {{6, "Gut"}});
    {
        QFile junk(QString::fromStdString(Path("junk.znxlang")));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("this is not a language file");
    }
    auto w = Open(Path("good.znxlang"));
    w->ShowEntry(7);
    Type(*w, {"Hinzu"});
    prompts.openPath = Path("junk.znxlang");
    // The dialog is modified, so Open asks first; the answer false skips saving, and the junk file
    // then raises one warning naming it.
    w->Open();
    EXPECT_EQ(prompts.queries, std::vector<std::string>{lang::STR_SAVE_QUERY});
    ASSERT_EQ(prompts.warnings.size(), 1u);
    EXPECT_NE(prompts.warnings[0].find(Path("junk.znxlang")), std::string::npos);
    // A refused file leaves path, translations and Modified exactly as before.
    EXPECT_EQ(w->FilePath(), Path("good.znxlang"));
    EXPECT_EQ(w->Entries()[6].Translation, "Gut");
    EXPECT_EQ(w->Entries()[7].Translation, "Hinzu");
    EXPECT_TRUE(w->Modified());

    // A good file replaces the translations; a missing key loads as empty.
    WriteFile(Path("other.znxlang"), {{8, "Bearbeiten"}});
    prompts.openPath = Path("other.znxlang");
    w->Open();
    EXPECT_EQ(w->FilePath(), Path("other.znxlang"));
    // Key 6 is empty in the new file, so its earlier translation is gone rather than kept.
    EXPECT_EQ(w->Entries()[6].Translation, "");
    EXPECT_EQ(w->Entries()[8].Translation, "Bearbeiten");
    EXPECT_EQ(w->TranslatedCount(), 1);
}

TEST_F(Translator, AFailedSaveSaysWhereAndWhyAndKeepsModified) {
    const std::string path = Path("no/such/folder/lang.znxlang");
    auto w = Open(path);
    w->ShowEntry(6);
    Type(*w, {"Gut"});
    // The folder does not exist, so the save fails with one warning naming the path, and the edit
    // still counts as unsaved.
    w->Save();
    ASSERT_EQ(prompts.warnings.size(), 1u);
    EXPECT_NE(prompts.warnings[0].find(path), std::string::npos);
    EXPECT_TRUE(w->Modified());
}

TEST_F(Translator, SaveNotifiesTheEditorWindowAndClearEmptiesAll) {
    // Counts language-saved events reaching this widget; its title is set before the dialog saves.
    struct Editor : QWidget {
        int saved = 0;
        bool event(QEvent* e) override {
            if (e->type() == LanguageSavedEvent()) ++saved;
            return QWidget::event(e);
        }
    } editor;
    editor.setWindowTitle("Zentrox Pixmora v2.7");
    LogCapture log;
    auto w = Open(Path("lang.znxlang"));
    w->ShowEntry(6);
    Type(*w, {"Gut"});
    w->Save();
    // Delivers events posted to the editor so the count can be read.
    QCoreApplication::sendPostedEvents(&editor);
    EXPECT_EQ(editor.saved, 1);
    EXPECT_TRUE(log.Has("Change Please"));

    w->Clear();
    // Clear counts as a change even though it only removes text.
    EXPECT_TRUE(w->Modified());
    EXPECT_EQ(w->TranslatedCount(), 0);
    EXPECT_TRUE(Box(*w, "txtNew")->toPlainText().isEmpty());
    for (const auto& e : w->Entries())
        ASSERT_TRUE(e.Translation.isEmpty());
    prompts.answer = true;
    w->reject(); // asks, OK saves
    EXPECT_EQ(prompts.queries.size(), 1u);
    // Reopening proves that the OK answer saved the cleared translations.
    auto again = Open(Path("lang.znxlang"));
    EXPECT_EQ(again->TranslatedCount(), 0);
}

TEST(LanguageFileLimits, FilesOver16MiBAreRefusedOnDiskOrUnpacked) {
    QTemporaryDir dir;
    const std::string unpacked = (dir.path() + "/big.znxlang").toStdString();
    {
        // The byte order mark plus kMaxLanguageFileSize spaces unpacks to two bytes over the
        // limit, though the packed file is small, so the unpacked size is checked.
        std::string text = "\xFF\xFE";
        text.resize(kMaxLanguageFileSize + 2, ' ');
        QFile f(QString::fromStdString(unpacked));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const std::string packed = PackBytes(text);
        f.write(packed.data(), qint64(packed.size()));
    }
    EXPECT_THROW(ReadLanguageFileText(unpacked), std::runtime_error);
    const std::string onDisk = (dir.path() + "/huge.znxlang").toStdString();
    {
        QFile f(QString::fromStdString(onDisk));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A file one byte over the limit on disk is refused before anything is unpacked.
        ASSERT_TRUE(f.resize(qint64(kMaxLanguageFileSize) + 1));
    }
    EXPECT_THROW(ReadLanguageFileText(onDisk), std::runtime_error);
    LogCapture log;
    // LoadLanguage turns the thrown error into false and a log line.
    EXPECT_FALSE(LoadLanguage(unpacked));
    EXPECT_TRUE(log.Has("LoadLanguage:"));
}

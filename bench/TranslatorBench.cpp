// The language translator: opening the window (322 entries, a language file of 322
// translations) and one keystroke in the translation box (commit, row repaint, hint);
// and what the update checker adds to the creation of an editor window.
#include "BenchApp.h"
#include "LanguageFile.h"
#include "TThreadedChecker.h"
#include "TfrmPicDesigner.h"
#include "TfrmTranslate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace pixmora;

namespace {

TTranslatePrompts Quiet() {
    TTranslatePrompts p;
    p.query = [](QWidget*, const std::string&) { return false; };
    p.warning = [](QWidget*, const std::string&) {};
    p.openFile =
        p.saveFile = [](QWidget*, const std::string&, const std::string&) { return std::string(); };
    p.beep = [] {};
    return p;
}

// A language file translating every entry, as a finished translation would be.
const std::string& FullFile() {
    static QTemporaryDir dir;
    static const std::string path = [] {
        std::vector<LanguageEntry> list = ReferenceTable();
        for (LanguageEntry& e : list)
            e.value = "Übersetzt: " + e.value;
        const std::string p = dir.filePath("full.znxlang").toStdString();
        WriteLanguageFile(p, list);
        return p;
    }();
    return path;
}

void BM_TranslatorOpen(benchmark::State& state) {
    bench::Application();
    const std::string file = state.range(0) ? FullFile() : std::string();
    for (auto _ : state) {
        TfrmTranslate window(nullptr, Quiet(), file);
        window.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.TranslatedCount());
    }
}
BENCHMARK(BM_TranslatorOpen)->Arg(0)->Arg(1)->ArgName("translated")->Unit(benchmark::kMillisecond);

void BM_TranslatorKeystroke(benchmark::State& state) {
    bench::Application();
    TfrmTranslate window(nullptr, Quiet(), FullFile());
    window.show();
    window.ShowEntry(160);
    auto* box = window.findChild<QPlainTextEdit*>("txtNew");
    box->setFocus();
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        // A letter, then Backspace: every key changes the translation.
        const bool erase = ++i % 2 == 0;
        const int key = erase ? Qt::Key_Backspace : Qt::Key_A;
        const QString text = erase ? QString() : QStringLiteral("a");
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(box, &press);
        QApplication::sendEvent(box, &release);
        QCoreApplication::processEvents(); // the repaint of the row and the hint
    }
    benchmark::DoNotOptimize(window.Modified());
}
BENCHMARK(BM_TranslatorKeystroke)->Unit(benchmark::kMicrosecond);

// The editor window made and closed, without and with its checker thread (held below
// its start tick, so it only waits: nothing goes on the network).
void BM_EditorCreate(benchmark::State& state) {
    bench::Application();
    if (state.range(0))
        EditorCheckerHook() = [](QObject* owner) {
            TCheckerOptions o;
            o.clock = [] { return std::uint64_t(0); };
            o.target = owner;
            auto* checker = new TThreadedChecker(std::move(o));
            checker->setParent(owner);
            checker->start();
        };
    for (auto _ : state) {
        TfrmPicDesigner editor;
        benchmark::DoNotOptimize(FindUpdateChecker(&editor));
    }
    EditorCheckerHook() = nullptr;
}
BENCHMARK(BM_EditorCreate)->Arg(0)->Arg(1)->ArgName("checker")->Unit(benchmark::kMillisecond);

} // namespace

#include "Startup.h"
#include "TThreadedChecker.h"
#include "TfrmDiverUraz.h"
#include "TfrmPicDesigner.h"

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

using namespace pixmora;

int main(int argc, char** argv) {
    // The command line as given, before Qt takes its own options out of argv.
    const std::vector<std::string> args(argv, argv + argc);
    StartupBeforeWindows(args);

    QApplication app(argc, argv);
    // Only the running program checks for updates; editor windows in tests never do.
    EditorCheckerHook() = StartUpdateChecker;

    // Exactly one main window per process; the process ends when it closes.
    std::unique_ptr<QMainWindow> window;
    QApplication::setApplicationDisplayName(AppTitleFor(args));
    if (HasCollageSwitch(args)) {
        window = std::make_unique<TfrmDiverUraz>();
        window->show();
    } else {
        auto editor = std::make_unique<TfrmPicDesigner>();
        editor->show();
        // "Open with": the picture opens as through Open. Qt has taken its own options
        // out of its argument list by now.
        std::vector<std::string> qtArgs;
        for (const QString& a : QCoreApplication::arguments())
            qtArgs.push_back(a.toStdString());
        if (const std::string file = PictureArgument(qtArgs); !file.empty())
            editor->LoadDroppedFiles({file});
        window = std::move(editor);
    }
    return app.exec();
}

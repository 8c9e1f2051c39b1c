#include "DebugLog.h"
#include "Startup.h"
#include "TfrmDiverUraz.h"
#include "TfrmPicDesigner.h"

#include <QApplication>

#include <memory>

using namespace pixmora;

int main(int argc, char** argv) {
    DebugLog("Zentrox Pixmora starting");
    DebugLog("Build " __DATE__ " " __TIME__);
    std::vector<std::string> args(argv, argv + argc);
    LogStartup(args);

    QApplication app(argc, argv);
    std::unique_ptr<QMainWindow> window;
    if (HasCollageSwitch(args)) {
        QApplication::setApplicationDisplayName(kCollageAppTitle);
        window = std::make_unique<TfrmDiverUraz>();
    } else {
        QApplication::setApplicationDisplayName(kEditorAppTitle);
        window = std::make_unique<TfrmPicDesigner>();
    }
    window->show();
    return app.exec();
}

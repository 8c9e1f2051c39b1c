#pragma once
// The one QApplication of the benchmark program: made on first use, on the platform
// QT_QPA_PLATFORM names or else `platform`, and kept for the whole run (windows,
// fonts and pixmaps of every benchmark hang on it).
#include <QApplication>

namespace pixmora::bench {

inline QApplication& Application(const char* platform = "offscreen") {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    static int argc = 1;
    static char name[] = "pixmora-bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", platform);
    return *new QApplication(argc, argv);
}

} // namespace pixmora::bench

#include "TfrmPicDesigner.h"

#include "Startup.h"

#include <QApplication>
#include <QScreen>

namespace pixmora {

TfrmPicDesigner::TfrmPicDesigner(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmPicDesigner");
    setWindowTitle(kEditorWindowTitle);
    QApplication::setApplicationDisplayName(kEditorWindowTitle);
    setMinimumSize(800, 580);
    resize(1080, 707);
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

} // namespace pixmora

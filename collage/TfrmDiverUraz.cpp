#include "TfrmDiverUraz.h"

#include "Startup.h"

#include <QScreen>

namespace pixmora {

TfrmDiverUraz::TfrmDiverUraz(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmDiverUraz");
    setWindowTitle(kCollageAppTitle);
    setMinimumSize(896, 475);
    resize(1024, 700);
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

} // namespace pixmora

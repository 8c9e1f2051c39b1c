#pragma once
#include <QMainWindow>

namespace pixmora {

// The photo-collage maker's main window.
class TfrmDiverUraz : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmDiverUraz(QWidget* parent = nullptr);
};

} // namespace pixmora

#pragma once
#include <QMainWindow>

namespace pixmora {

// The picture editor's main window.
class TfrmPicDesigner : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmPicDesigner(QWidget* parent = nullptr);
};

} // namespace pixmora

#pragma once
// Writes a picture of a dialog when PIXMORA_SHOT_DIR is set, for a person to look at.
#include <QDir>
#include <QWidget>

namespace pixmora::test {

inline void ShotOfDialog(QWidget& w, const QString& name) {
    const QByteArray dir = qgetenv("PIXMORA_SHOT_DIR");
    if (dir.isEmpty()) return;
    w.show();
    w.adjustSize();
    w.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath("dialogs-" + name + ".png"));
    w.hide();
}

} // namespace pixmora::test

#pragma once
// Small picture files and mouse helpers shared by the collage widget tests.

#include "Bitmap32.h"
#include "ImageIO.h"
#include "ImageView.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <string>

namespace pixmora::testutil {

// Writes a w × h picture of one colour; the type follows the extension.
inline std::string WritePicture(const QTemporaryDir& dir, const std::string& name, int w, int h,
                                TColor32 color = 0xFF336699) {
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    const TBitmap32 picture(w, h, color);
    const QString ext = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    if (ext == "png")
        SavePngFile(path, picture);
    else if (ext == "jpg" || ext == "jpeg")
        SaveJpegFile(path, picture);
    else
        picture.SaveToFile(path);
    return path;
}

inline std::string WriteText(const QTemporaryDir& dir, const std::string& name) {
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    QFile f(QString::fromStdString(path));
    f.open(QIODevice::WriteOnly);
    f.write("not a picture");
    return path;
}

inline void Click(QWidget* w, QPoint p) {
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, p);
}

// A move without buttons, sent straight to the widget (shown or not).
inline void Move(QWidget* w, QPoint p) {
    QMouseEvent e(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton,
                  Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace pixmora::testutil

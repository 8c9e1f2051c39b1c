#include "UndoHistory.h"

#include "DebugLog.h"
#include "PictureCodec.h"
#include "SysUtils.h"

#include <QFile>
#include <QImageWriter>

#include <cstdio>

namespace pixmora {

namespace {

bool Opaque(const TSceneBitmap& picture) {
    for (int y = 0; y < picture.Height(); ++y) {
        const TColor32* row = picture.ScanLine(y);
        for (int x = 0; x < picture.Width(); ++x)
            if ((row[x] >> 24) != 0xFF) return false;
    }
    return true;
}

// Translucent pictures go out as PNG through the picture codec. Opaque ones are not
// written as JPEG: even at quality 100 it moves pixels by up to 4 levels (see the
// editor benchmarks), so a cancelled dialog or an undo would not give back the
// picture the user had. An uncompressed BMP is exact and no slower to write.
bool WriteSnapshot(const TSceneBitmap& picture, QIODevice& file) {
    if (!Opaque(picture)) return SavePictureStream(picture, file);
    QImageWriter writer(&file, "bmp");
    return writer.write(picture.Image());
}

} // namespace

TUndoHistory::TUndoHistory(std::string folder)
    : folder_(folder.empty() ? GetTempDir() : AddPathDelimiter(folder)) {}

TUndoHistory::~TUndoHistory() {
    for (const std::string& path : paths_)
        std::remove(path.c_str());
}

bool TUndoHistory::Push(const TSceneBitmap& picture) {
    const std::string path =
        folder_ + TimeStampText() + std::to_string(UniqueTickCount()) + ".pictemp";
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        DebugLog("Undo snapshot cannot be created: " + path);
        return false;
    }
    const bool written = WriteSnapshot(picture, file);
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        DebugLog("Undo snapshot cannot be written: " + path);
        file.remove();
        return false;
    }
    paths_.push_back(path);
    return true;
}

bool TUndoHistory::Pop(TSceneBitmap& picture) {
    if (paths_.empty()) return false;
    const std::string path = paths_.back();
    paths_.pop_back();
    QFile file(QString::fromStdString(path));
    bool loaded = false;
    if (file.open(QIODevice::ReadOnly)) loaded = LoadPictureStream(picture, file);
    if (!loaded) DebugLog("Undo snapshot cannot be read: " + path);
    file.close();
    // Off the list the snapshot can never be used again.
    file.remove();
    return loaded;
}

} // namespace pixmora

#include "UndoHistory.h"

#include "DebugLog.h"
#include "SnapshotCodec.h"
#include "SysUtils.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace pixmora {

TUndoHistory::TUndoHistory(std::string folder) {
    if (!folder.empty()) {
        folder_ = AddPathDelimiter(folder);
        return;
    }
    // Other users of the machine must neither read the pictures nor plant files under
    // names the editor will load: mkdtemp makes the folder 0700 with a random name.
    std::string pattern = GetTempDir() + "pixmora-undo-XXXXXX";
    if (mkdtemp(pattern.data())) {
        folder_ = pattern + "/";
        ownFolder_ = true;
    } else {
        DebugLog("Undo folder cannot be created in " + GetTempDir());
        // folder_ stays empty: every Push fails and the editor says so.
    }
}

TUndoHistory::~TUndoHistory() {
    for (const std::string& path : paths_)
        std::remove(path.c_str());
    if (ownFolder_) rmdir(folder_.c_str());
}

bool TUndoHistory::Push(const TSceneBitmap& picture) {
    if (folder_.empty()) return false;
    const std::string path =
        folder_ + TimeStampText() + std::to_string(UniqueTickCount()) + ".pictemp";
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        DebugLog("Undo snapshot cannot be created: " + path);
        return false;
    }
    const std::vector<std::uint8_t> bytes = EncodeSnapshot(picture);
    const bool written = !bytes.empty() && file.write(reinterpret_cast<const char*>(bytes.data()),
                                                      qint64(bytes.size())) == qint64(bytes.size());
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
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        loaded = DecodeSnapshot(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                          std::size_t(bytes.size())),
                                picture);
    }
    if (!loaded) DebugLog("Undo snapshot cannot be read: " + path);
    file.close();
    // Off the list the snapshot can never be used again.
    file.remove();
    return loaded;
}

void TUndoHistory::Discard() {
    if (paths_.empty()) return;
    std::remove(paths_.back().c_str());
    paths_.pop_back();
}

} // namespace pixmora

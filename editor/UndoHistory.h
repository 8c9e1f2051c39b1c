#pragma once
// The editor's undo history: one snapshot file of the picture per destructive edit,
// newest last. A snapshot holds the picture only (no objects, canvas size or zoom):
// PNG when any pixel is translucent, else BMP, so undo gives back exact pixels;
// LoadPictureStream reads either.
#include "SceneBitmap.h"

#include <string>
#include <vector>

namespace pixmora {

class TUndoHistory {
public:
    // Snapshots go to `folder` (ending with "/"); empty means GetTempDir().
    explicit TUndoHistory(std::string folder = {});
    // Removes the snapshot files still listed: they belong to this window only.
    ~TUndoHistory();
    TUndoHistory(const TUndoHistory&) = delete;
    TUndoHistory& operator=(const TUndoHistory&) = delete;

    // Writes a snapshot of `picture` to folder + TimeStampText + tick count +
    // ".pictemp" and appends its path. False (nothing appended) when the file cannot
    // be written.
    bool Push(const TSceneBitmap& picture);

    // Takes the newest path off the list and loads that file into `picture`. False
    // when the list was empty or the file could not be read; the picture is then left
    // as it was (the path is still removed).
    bool Pop(TSceneBitmap& picture);

    bool Empty() const { return paths_.empty(); }
    int Count() const { return int(paths_.size()); }
    const std::vector<std::string>& Paths() const { return paths_; }

private:
    std::string folder_;
    std::vector<std::string> paths_;
};

} // namespace pixmora

#pragma once
// The editor's undo history: one snapshot file of the picture per destructive edit,
// newest last. A snapshot holds the picture only (no objects, canvas size or zoom),
// pixel for pixel, alpha included (SnapshotCodec.h), so undo gives back exact pixels.
#include "SceneBitmap.h"

#include <string>
#include <vector>

namespace pixmora {

class TUndoHistory {
public:
    // Snapshots go to `folder`; empty means a new private folder (mode 0700, a name
    // nobody can guess) in GetTempDir(), removed again with the history.
    explicit TUndoHistory(std::string folder = {});
    // Removes the snapshot files still listed (they belong to this window only) and
    // the private folder.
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
    // Takes the newest path off the list and removes its file without reading it: the
    // caller has the picture as it was already (a cancelled dialog).
    void Discard();

    bool Empty() const { return paths_.empty(); }
    int Count() const { return int(paths_.size()); }
    const std::vector<std::string>& Paths() const { return paths_; }
    // The folder of the snapshots, ending with "/".
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
    bool ownFolder_ = false;
    std::vector<std::string> paths_;
};

} // namespace pixmora

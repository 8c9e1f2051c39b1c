#pragma once
// The undo states of the warp dialog, one file each in a private folder under the
// temporary folder; the folder and every file in it go when the list goes. A state is the
// field and the scale before a stroke (the picture follows from them). A stroke's state
// holds only the tiles of the field the stroke changed, so a press costs no more on a
// picture warped all over than on a fresh one; a Reset turns the newest state into the
// whole field it stands for, which keeps every older one reachable.
#include "ImageWarp.h"

#include <string>
#include <vector>

namespace pixmora {

class TWarpUndoList {
public:
    TWarpUndoList() = default;
    ~TWarpUndoList();
    TWarpUndoList(const TWarpUndoList&) = delete;
    TWarpUndoList& operator=(const TWarpUndoList&) = delete;

    int Count() const { return int(entries_.size()); }
    // The private folder ("" until the first Push).
    const std::string& Folder() const { return folder_; }
    // At the press that starts a stroke: opens the newest state with the engine's scale
    // and has the engine record the cells the stroke changes (they are written at
    // EndStroke). False, with the reason in `error` and nothing pushed, when the state
    // cannot be written.
    bool Push(TWarpEngine& engine, std::string& error);
    // After the stroke: writes the cells it changed, as they were before it. A state that
    // cannot be written stays in memory (a log line says so). Push, Pop and Reset call it
    // for a stroke still open.
    void EndStroke(TWarpEngine& engine);
    // Puts the newest state back into the engine and forgets it. False when the list
    // is empty, or when the state cannot be read: that entry is dropped, with the states
    // that can only be reached through it, the engine keeps its picture and a log line
    // says why.
    bool Pop(TWarpEngine& engine);
    // Resets the engine (zero field, s = 1, the source): the way to reset an engine whose
    // strokes this list undoes. False, with the reason in `error` and the engine
    // unchanged, when the newest state cannot be kept as a whole field.
    bool Reset(TWarpEngine& engine, std::string& error);
    // Deletes every entry and the folder.
    void Clear();

private:
    struct TEntry {
        std::string path; // "" when the cells stayed in memory
        float scale = 1;
        bool whole = false; // the whole field, else the tiles a stroke changed
        TWarpTiles cells;   // the tiles, when they could not be written
    };
    bool MakeFolder(std::string& error);
    std::string NewPath();
    // The tiles of a stroke's state; false with the reason in `failure`.
    bool ReadCells(const TEntry& entry, const TWarpEngine& engine, TWarpTiles& cells,
                   std::string& failure) const;
    // Drops the entries below the top that only the dropped top led to.
    void DropDependents();
    std::string folder_;
    std::vector<TEntry> entries_;
    int openFd_ = -1; // the newest entry's file while its stroke runs
    unsigned counter_ = 0;
};

} // namespace pixmora

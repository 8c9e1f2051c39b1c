#pragma once
// The undo states of the warp dialog: the field and the scale before each stroke (the
// picture follows from them), one file each in a private folder under the temporary
// folder. The folder and every file in it go when the list goes.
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

    int Count() const { return int(files_.size()); }
    // The private folder ("" until the first Push).
    const std::string& Folder() const { return folder_; }
    // Saves the engine's state as the newest entry. False, with the reason in `error`
    // and nothing pushed, when it cannot be written.
    bool Push(const TWarpEngine& engine, std::string& error);
    // Puts the newest state back into the engine and forgets it. False when the list
    // is empty, or when the state cannot be read: that entry is dropped, the engine
    // keeps its picture and a log line says why.
    bool Pop(TWarpEngine& engine);
    // Deletes every entry and the folder.
    void Clear();

private:
    bool MakeFolder(std::string& error);
    std::string folder_;
    std::vector<std::string> files_;
    unsigned counter_ = 0;
};

} // namespace pixmora

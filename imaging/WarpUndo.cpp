/*
 * Keeps the warp dialog's undo states as files. Push writes a header and starts the engine
 * recording. EndStroke appends the recorded tiles, or keeps them in memory when writing fails. Pop
 * reads the newest state back into the engine. Reset rewrites a newest stroke state as a whole
 * field before the engine resets. Each file starts with THeader, which OpenState checks against
 * the engine before any body is read. openFd_ is set only between Push and EndStroke, so every
 * public entry point ends an open stroke first.
 */
#include "WarpUndo.h"

#include "DebugLog.h"
#include "SysUtils.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pixmora {

namespace {

// Compared byte for byte in OpenState; a file whose first eight bytes differ is refused.
constexpr char kMagic[8] = {'P', 'X', 'W', 'A', 'R', 'P', '0', '2'};

// What follows the header.
enum TStateKind : std::int32_t { kWholeField = 0, kStrokeTiles = 1 };

// Written and read as the raw bytes of sizeof(THeader), so any change to its fields or their order
// changes the file layout.
struct THeader {
    char magic[8];
    std::int32_t width;
    std::int32_t height;
    float scale;
    std::int32_t kind;
};

// Loops until every byte is written and continues from where a short write stopped; EINTR retries,
// while a return of zero or any other error ends with false.
bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n, size -= std::size_t(n);
    }
    return true;
}

// Same loop for reading: end of file before `size` bytes (read returning zero) counts as failure,
// so a truncated file is reported, not half-filled silently.
bool ReadAll(int fd, void* data, std::size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n, size -= std::size_t(n);
    }
    return true;
}

THeader HeaderOf(const TWarpEngine& engine, float scale, TStateKind kind) {
    THeader header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.width = engine.Width();
    header.height = engine.Height();
    header.scale = scale;
    header.kind = kind;
    return header;
}

// The whole field: each row keeps the span between its first and last moved pixel, so a
// field that is still mostly zero writes little.
bool WriteWholeField(int fd, const TWarpEngine& engine) {
    // Per row, first is the first nonzero vector and last is one past the final one; a row of
    // width 6 moved only at 2 and 4 gives first 2, count 3.
    const int w = engine.Width(), h = engine.Height();
    std::vector<std::int32_t> spans(std::size_t(h) * 2);
    const TWarpVector* field = engine.Field().data();
    for (int y = 0; y < h; ++y) {
        const TWarpVector* row = field + std::size_t(y) * w;
        int first = 0, last = w;
        while (first < w && row[first] == TWarpVector{})
            ++first;
        // An all-zero row leaves first = w and last = w, so its count is 0, which ReadWholeField's
        // checks accept.
        while (last > first && row[last - 1] == TWarpVector{})
            --last;
        spans[std::size_t(y) * 2] = first;
        spans[std::size_t(y) * 2 + 1] = last - first;
    }
    // All 2·h span integers go first, so the reader can check each row's span before reading its
    // pixels.
    bool ok = WriteAll(fd, spans.data(), spans.size() * sizeof(std::int32_t));
    for (int y = 0; ok && y < h; ++y) {
        const std::int32_t first = spans[std::size_t(y) * 2], count = spans[std::size_t(y) * 2 + 1];
        // Empty rows write no pixel data; the reader skips them the same way.
        if (count > 0)
            ok = WriteAll(fd, field + std::size_t(y) * w + first,
                          std::size_t(count) * sizeof(TWarpVector));
    }
    return ok;
}

std::string ReadWholeField(int fd, int w, int h, std::vector<TWarpVector>& field) {
    std::vector<std::int32_t> spans(std::size_t(h) * 2);
    // The field is zeroed before reading, so pixels outside each row's span come back as unmoved.
    field.assign(std::size_t(w) * h, TWarpVector{});
    if (!ReadAll(fd, spans.data(), spans.size() * sizeof(std::int32_t))) return "the file is short";
    for (int y = 0; y < h; ++y) {
        const std::int32_t first = spans[std::size_t(y) * 2];
        const std::int32_t count = spans[std::size_t(y) * 2 + 1];
        // Rejects spans that would run past the row: with w = 100, first 90 and count 20 fail
        // because 20 > 100 − 90; the check is written as w − first so it cannot overflow.
        if (first < 0 || count < 0 || first > w || count > w - first) return "a damaged row";
        if (count > 0 && !ReadAll(fd, field.data() + std::size_t(y) * w + first,
                                  std::size_t(count) * sizeof(TWarpVector)))
            return "the file is short";
    }
    return {};
}

// Layout: the tile count, then all indices, then each tile's vectors in index order; the reader
// needs every index before any pixels to Add each tile.
bool WriteTiles(int fd, const TWarpTiles& cells) {
    const std::int32_t count = cells.Count();
    bool ok = WriteAll(fd, &count, sizeof count);
    for (int i = 0; ok && i < count; ++i) {
        const std::int32_t index = cells.Index(i);
        ok = WriteAll(fd, &index, sizeof index);
    }
    for (int i = 0; ok && i < count; ++i) {
        // The byte count comes from the tile's rectangle, so a smaller edge tile writes fewer
        // vectors; the reader derives the same size from the same index.
        const TRect t = cells.Rect(cells.Index(i));
        ok =
            WriteAll(fd, cells.Cells(i), std::size_t(t.Width()) * t.Height() * sizeof(TWarpVector));
    }
    return ok;
}

std::string ReadTiles(int fd, TWarpTiles& cells) {
    std::int32_t count = 0;
    if (!ReadAll(fd, &count, sizeof count)) return "the file is short";
    // Bounds the count by the number of tiles the picture has before it sizes the index vector.
    if (count < 0 || count > cells.TileCount()) return "a damaged tile list";
    std::vector<std::int32_t> index(static_cast<std::size_t>(count));
    if (!ReadAll(fd, index.data(), index.size() * sizeof(std::int32_t))) return "the file is short";
    for (const std::int32_t i : index) {
        // A null from Add ends the read as a damaged list.
        TWarpVector* out = cells.Add(i);
        if (!out) return "a damaged tile list";
        const TRect t = cells.Rect(i);
        if (!ReadAll(fd, out, std::size_t(t.Width()) * t.Height() * sizeof(TWarpVector)))
            return "the file is short";
    }
    return {};
}

// Opens the state file and checks its header; "" and the open descriptor in `fd`, or why not.
std::string OpenState(const std::string& path, const TWarpEngine& engine, THeader& header,
                      int& fd) {
    // On any failure after the open, the descriptor stays in the caller's fd; each caller closes
    // it whenever it is non-negative.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    // Width and height must equal the engine's, so a state never restores into a picture of
    // another size; a non-finite scale or an unknown kind is refused too.
    if (!ReadAll(fd, &header, sizeof header) ||
        std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.width != engine.Width() ||
        header.height != engine.Height() || !std::isfinite(header.scale) ||
        (header.kind != kWholeField && header.kind != kStrokeTiles))
        return "not a state of this picture";
    return {};
}

} // namespace

TWarpUndoList::~TWarpUndoList() {
    Clear();
}

bool TWarpUndoList::MakeFolder(std::string& error) {
    // The folder is made on the first Push and reused until Clear.
    if (!folder_.empty()) return true;
    std::string pattern = GetTempDir() + "pixmora-warp-XXXXXX";
    // mkdtemp replaces the XXXXXX in place and creates the folder with owner-only access.
    if (!::mkdtemp(pattern.data())) {
        error = "Cannot create a folder for the undo states in " + GetTempDir() + ": " +
                std::strerror(errno);
        return false;
    }
    folder_ = pattern;
    return true;
}

std::string TWarpUndoList::NewPath() {
    // The counter only grows, so paths are not reused while entries come and go.
    return folder_ + "/state-" + std::to_string(++counter_) + ".warp";
}

bool TWarpUndoList::Push(TWarpEngine& engine, std::string& error) {
    // Ends any stroke still open, so its tiles land in the previous entry before a new one starts.
    EndStroke(engine);
    if (!MakeFolder(error)) return false;
    const std::string path = NewPath();
    // Mode 0600 keeps the file to its owner; O_TRUNC empties a leftover file of the same name.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "Cannot write the undo state " + path + ": " + std::strerror(errno);
        return false;
    }
    // Only the header now: the cells follow when the stroke ends.
    const THeader header = HeaderOf(engine, engine.Scale(), kStrokeTiles);
    if (!WriteAll(fd, &header, sizeof header)) {
        error =
            "Cannot write the undo state " + path + ": " + std::strerror(errno ? errno : ENOSPC);
        ::close(fd);
        ::unlink(path.c_str());
        return false;
    }
    // The entry is added only after the header is on disk, so a failed Push leaves the list
    // unchanged.
    entries_.push_back({path, engine.Scale(), false, {}});
    // Kept open so EndStroke can append the tiles without reopening; until then the file holds
    // only the header.
    openFd_ = fd;
    engine.StartRecord();
    return true;
}

void TWarpUndoList::EndStroke(TWarpEngine& engine) {
    // Returns at once when no stroke is open, so repeated calls are harmless.
    if (openFd_ < 0) return;
    const int fd = openFd_;
    // Cleared before writing, so a failure here cannot leave the list holding a closed descriptor.
    openFd_ = -1;
    TEntry& entry = entries_.back();
    const bool ok = WriteTiles(fd, engine.Record());
    // errno is saved before close can overwrite it, so the log names the write's own error when
    // the write failed.
    const int savedErrno = errno;
    // On any failure the partial file is removed and the recorded tiles are copied into the entry;
    // the empty path marks it as held in memory for ReadCells, Pop, DropDependents and Clear.
    if (::close(fd) != 0 || !ok) {
        DebugLog("Warp undo state " + entry.path + " kept in memory: " +
                 std::strerror(ok ? errno : (savedErrno ? savedErrno : ENOSPC)));
        ::unlink(entry.path.c_str());
        entry.path.clear();
        entry.cells = engine.Record();
    }
    // Recording stops only after the tiles have been written or copied.
    engine.StopRecord();
}

bool TWarpUndoList::ReadCells(const TEntry& entry, const TWarpEngine& engine, TWarpTiles& cells,
                              std::string& failure) const {
    // Memory-held entries are copied without touching the disk.
    if (entry.path.empty()) {
        cells = entry.cells;
        return true;
    }
    // Sized to the picture first, so ReadTiles can add tiles by index.
    cells.Reset(engine.Width(), engine.Height());
    THeader header{};
    int fd = -1;
    // Running out of memory while sizing the index list or the tiles becomes an ordinary failure
    // text instead of leaving this method.
    try {
        failure = OpenState(entry.path, engine, header, fd);
        if (failure.empty() && header.kind != kStrokeTiles) failure = "not a stroke's state";
        if (failure.empty()) failure = ReadTiles(fd, cells);
    } catch (const std::bad_alloc&) {
        failure = "not enough memory";
    }
    // Closed on every path, including after a failed header check.
    if (fd >= 0) ::close(fd);
    return failure.empty();
}

void TWarpUndoList::DropDependents() {
    // Pops stroke entries from the top until the first whole-field entry, which does not rely on
    // later states: after a failed top, [whole, stroke, stroke] shrinks to [whole].
    while (!entries_.empty() && !entries_.back().whole) {
        DebugLog("Warp undo state " + entries_.back().path +
                 " dropped: the state after it is gone");
        if (!entries_.back().path.empty()) ::unlink(entries_.back().path.c_str());
        entries_.pop_back();
    }
}

bool TWarpUndoList::Pop(TWarpEngine& engine) {
    EndStroke(engine);
    if (entries_.empty()) return false;
    // The entry leaves the list before it is read, so a failed read drops it as well.
    const TEntry entry = std::move(entries_.back());
    entries_.pop_back();
    std::string failure;
    if (entry.whole) {
        THeader header{};
        int fd = -1;
        std::vector<TWarpVector> field;
        try {
            failure = OpenState(entry.path, engine, header, fd);
            if (failure.empty() && header.kind != kWholeField) failure = "not a whole field";
            // Uses the header's size, which OpenState has already matched to the engine's.
            if (failure.empty()) failure = ReadWholeField(fd, header.width, header.height, field);
        } catch (const std::bad_alloc&) {
            failure = "not enough memory";
        }
        if (fd >= 0) ::close(fd);
        // The engine changes only after a complete read; on failure it keeps its picture.
        if (failure.empty()) engine.Restore(std::move(field), entry.scale);
    } else {
        TWarpTiles cells;
        if (ReadCells(entry, engine, cells, failure)) engine.Restore(cells, entry.scale);
    }
    // The file is removed whether the read succeeded or not.
    if (!entry.path.empty()) ::unlink(entry.path.c_str());
    if (!failure.empty()) {
        DebugLog("Warp undo state " + entry.path + " dropped: " + failure);
        // The older states of strokes were taken from the picture this one gave back.
        DropDependents();
        return false;
    }
    return true;
}

bool TWarpUndoList::Reset(TWarpEngine& engine, std::string& error) {
    EndStroke(engine);
    // Only a stroke entry on top needs converting: its tiles are the field before that stroke only
    // relative to today's field, which the reset is about to zero.
    if (!entries_.empty() && !entries_.back().whole) {
        TEntry& top = entries_.back();
        TWarpTiles before, now;
        std::string failure;
        if (!ReadCells(top, engine, before, failure)) {
            // Unreadable now, unreadable at Undo: dropped as Pop would.
            DebugLog("Warp undo state " + top.path + " dropped: " + failure);
            if (!top.path.empty()) ::unlink(top.path.c_str());
            entries_.pop_back();
            DropDependents();
        } else {
            // The field before the newest stroke: today's with that stroke's tiles put back.
            now.Reset(engine.Width(), engine.Height());
            // `now` keeps today's vectors over the tiles the stroke touched, so the field can be
            // restored after it is briefly rewound.
            for (int i = 0; i < before.Count(); ++i)
                now.Keep(engine.Field(), before.Rect(before.Index(i)));
            // Rewinds the engine's field over those tiles to before the newest stroke, so
            // WriteWholeField saves exactly that state.
            before.PutBack(engine.Field());
            const std::string path = NewPath();
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            // The header takes the entry's scale, not the engine's, because the saved field is the
            // one from before that stroke.
            const THeader header = HeaderOf(engine, top.scale, kWholeField);
            bool ok =
                fd >= 0 && WriteAll(fd, &header, sizeof header) && WriteWholeField(fd, engine);
            const int savedErrno = errno;
            if (fd >= 0 && ::close(fd) != 0) ok = false;
            // Today's field is put back before either outcome, so on failure the engine is as it
            // was.
            now.PutBack(engine.Field());
            if (!ok) {
                error = "Cannot write the undo state " + path + ": " +
                        std::strerror(savedErrno ? savedErrno : ENOSPC);
                ::unlink(path.c_str());
                return false;
            }
            if (!top.path.empty()) ::unlink(top.path.c_str());
            // The entry becomes a whole field at its new path, so the older stroke entries below
            // it can still be undone after the reset.
            top = {path, top.scale, true, {}};
        }
    }
    // Also reached with an empty list, a whole top, or a dropped unreadable top.
    engine.Reset();
    return true;
}

void TWarpUndoList::Clear() {
    // An open stroke's file is closed without its tiles; the loop below unlinks it with the
    // others.
    if (openFd_ >= 0) ::close(openFd_);
    openFd_ = -1;
    for (const TEntry& e : entries_)
        if (!e.path.empty()) ::unlink(e.path.c_str());
    entries_.clear();
    // rmdir removes only an empty folder, which is why every entry file is unlinked first.
    if (!folder_.empty()) ::rmdir(folder_.c_str());
    folder_.clear();
}

} // namespace pixmora

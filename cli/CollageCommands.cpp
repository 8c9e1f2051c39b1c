// Collage commands of pixmora-cli: thumbnails through the photo list's loader, and
// the frame of the pattern collage.

#include "CliSupport.h"

#include "AssetPacks.h"
#include "ImageIO.h"
#include "PatternFrameMask.h"
#include "ThumbnailLoader.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>

namespace pixmora::cli {

// Reads every photo through TThumbnailLoader and writes each result as DIR/NAME.png. Names are
// checked before any work starts, and so is the output folder, which is created when missing. A
// photo the loader hands back as null is reported and counted but does not stop the others. The
// exit status is 1 when any photo failed and 0 otherwise.
int ThumbnailsCmd(const std::vector<std::string>& words) {
    Args a(words, {"size", "output"}, {});
    const std::vector<std::string>& inputs = a.Positional();
    if (inputs.empty()) UsageError("no photos given");
    const std::string out = a.Text("output");
    if (out.empty()) UsageError("-o DIR is missing");
    const int size = a.Int("size", 100, 1, 4096);
    // Each photo writes NAME.png: two photos of one name would overwrite each other.
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const std::string& in : inputs) {
        // completeBaseName drops only the last extension. "a.b.jpg" becomes "a.b.png", while
        // "x/cat.jpg" and "y/cat.png" both become "cat.png" and are refused below.
        names.push_back(QFileInfo(QString::fromStdString(in)).completeBaseName().toStdString() +
                        ".png");
        if (!seen.insert(names.back()).second)
            UsageError("two photos would both be written as " + names.back());
    }
    if (!QDir().mkpath(QString::fromStdString(out)))
        ProcessingError("cannot create the folder " + out);

    std::mutex m;
    // There is one slot per input, indexed by the id passed to Add. A slot that stays null after
    // WaitIdle means that photo could not be read.
    std::vector<std::unique_ptr<TBitmap32>> pictures(inputs.size());
    const auto start = std::chrono::steady_clock::now();
    {
        // The callback may run on the loader's own threads, so each store into pictures takes the
        // mutex. The inner block ends the loader's life before the slots are read, and readMs is
        // measured after it, so the time includes the loader's teardown.
        TThumbnailLoader loader([&](std::uint64_t id, std::unique_ptr<TBitmap32> picture) {
            std::lock_guard lock(m);
            pictures[std::size_t(id)] = std::move(picture);
        });
        for (std::size_t i = 0; i < inputs.size(); ++i)
            loader.Add(i, inputs[i], size);
        loader.WaitIdle();
    }
    const double readMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    int failed = 0;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (!pictures[i]) {
            std::fprintf(stderr, "pixmora-cli: cannot read %s\n", inputs[i].c_str());
            ++failed;
            continue;
        }
        // Writing happens only after all reading is done. A WriteImage failure throws out of this
        // loop, so the photos after it are not written.
        WriteImage(out + "/" + names[i], *pictures[i]);
    }
    if (a.Has("time"))
        std::fprintf(stderr, "read %zu photos in %.1f ms (%.2f ms per photo, 2 threads)\n",
                     inputs.size(), readMs, readMs / double(inputs.size()));
    return failed ? 1 : 0;
}

int FrameMaskCmd(const std::vector<std::string>& words) {
    Args a(words, {"frame", "columns", "rows", "output"}, {});
    const int frame = a.Int("frame", 1, 1, 1000);
    const std::string out = a.Text("output");
    if (out.empty()) UsageError("-o FILE is missing");
    CheckWritableType(out);
    // Builds the pack entry name from the frame number and the piece kind, so frame 3 asks for
    // "Frames/Frame3 TopLeft.png". A missing entry and an undecodable PNG are both processing
    // errors.
    const auto piece = [frame](const char* kind) {
        const std::string entry = "Frames/Frame" + std::to_string(frame) + " " + kind + ".png";
        std::vector<std::uint8_t> bytes;
        if (!ExtractPackEntry("QRX_FRAMES", "bin", entry, bytes))
            ProcessingError("frame " + std::to_string(frame) + " has no piece " + entry);
        auto picture = LoadPngMemory(bytes);
        if (!picture) ProcessingError("cannot read " + entry);
        return picture;
    };
    // Both pieces stay owned here and outlive every use of mask, which receives only raw pointers.
    // Pieces, columns and rows are all set before MakeMask.
    const auto corner = piece("TopLeft"), edge = piece("Top");
    TPatternFrameMask mask;
    mask.SetPieces(corner.get(), edge.get());
    mask.SetColumns(a.Int("columns", 10, 1, 100000));
    mask.SetRows(a.Int("rows", 10, 1, 100000));
    try {
        mask.MakeMask();
    } catch (const ECollageError& e) {
        ProcessingError(e.what());
    }
    WriteImage(out, mask.Mask());
    const TRect r = mask.InnerRect();
    std::printf("%d x %d, inner rectangle (%d, %d, %d, %d)\n", mask.Mask().Width(),
                mask.Mask().Height(), r.Left, r.Top, r.Right, r.Bottom);
    return 0;
}

} // namespace pixmora::cli

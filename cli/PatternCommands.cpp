// pixmora-cli pattern-check, pattern-sheet and pattern-collage: the pattern collage
// without windows.
#include "AssetPacks.h"
#include "CliSupport.h"
#include "CollageError.h"
#include "ImageIO.h"
#include "PatternCollage.h"
#include "Polygons.h"
#include "Resources.h"
#include "ZipReader.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace pixmora::cli {

namespace {

// Milliseconds elapsed since start, on the steady clock.
double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Peak resident size of this process, with ru_maxrss taken as kilobytes and divided by 1024 into
// megabytes.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Reads a whole file for checking. A file larger than TPatternPuzzle::kMaxFileSize is not read; a
// zero-filled buffer one byte over that limit is returned instead, so the size is still over the
// limit without loading the file.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::error_code ec;
    // A missing or unreadable file sets ec and ends in ProcessingError, which PatternCheckCmd
    // catches as a CliError for each file.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) ProcessingError(path + ": cannot be read");
    if (size > std::uintmax_t(TPatternPuzzle::kMaxFileSize))
        return std::vector<std::uint8_t>(std::size_t(TPatternPuzzle::kMaxFileSize) + 1);
    std::vector<std::uint8_t> bytes(size);
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)))
        ProcessingError(path + ": cannot be read");
    return bytes;
}

// The pattern files of the program's pack, in pack order.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> PackPatterns() {
    // Keeps only entries whose names end in .ppdf and are longer than that suffix. An entry whose
    // Extract fails is skipped without a message.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> out;
    auto archive = FindResource("QRX_PATTERNS", "bin");
    if (!archive) ProcessingError("the pattern pack is missing from the program");
    ZipReader zip(*archive);
    for (std::size_t i = 0; i < zip.Count(); ++i) {
        const std::string name = zip.Name(i);
        if (name.size() > 5 && name.substr(name.size() - 5) == ".ppdf")
            if (auto bytes = zip.Extract(i)) out.emplace_back(name, std::move(*bytes));
    }
    return out;
}

// Loads one frame piece from the frames pack, for example frame 3 and kind Top read from
// "Frames/Frame3 Top.png". A missing entry or an unreadable PNG ends the command.
std::unique_ptr<TBitmap32> FramePiece(int frame, const char* kind) {
    const std::string entry = "Frames/Frame" + std::to_string(frame) + " " + kind + ".png";
    std::vector<std::uint8_t> bytes;
    if (!ExtractPackEntry("QRX_FRAMES", "bin", entry, bytes))
        ProcessingError("frame " + std::to_string(frame) + " has no piece " + entry);
    auto picture = LoadPngMemory(bytes);
    if (!picture) ProcessingError("cannot read " + entry);
    return picture;
}

} // namespace

// Prints, for each pattern file, its design size, shape count and shapes per kind, or the reason
// it is refused. Later files are still checked, and the status becomes 1 if any file is refused.
int PatternCheckCmd(const std::vector<std::string>& words) {
    Args a(words, {}, {});
    if (a.Positional().empty()) UsageError("no pattern file given");
    // Indexed by kind numbers 1 to 5 as Check fills perKind; index 0 is unused.
    static const char* const kKinds[] = {
        "", "rectangles", "polygons", "regular polygons", "closed curves", "ellipses"};
    int status = 0;
    for (const std::string& file : a.Positional()) {
        int perKind[6] = {};
        std::vector<std::uint8_t> bytes;
        try {
            bytes = ReadBytes(file);
        } catch (const CliError& e) {
            std::printf("%s: refused: %s\n", file.c_str(), e.what());
            status = 1;
            continue;
        }
        // Check validates the bytes and counts shapes per kind into perKind. LoadFromBytes then
        // runs only on bytes that Check accepted.
        const TPatternLoadResult r = TPatternPuzzle::Check(bytes, perKind);
        if (!r.ok) {
            std::printf("%s: refused: %s\n", file.c_str(), r.error.c_str());
            status = 1;
            continue;
        }
        TPatternPuzzle p;
        p.LoadFromBytes(bytes);
        std::printf("%s: %d x %d, %d shapes:", file.c_str(), p.DesignWidth(), p.DesignHeight(),
                    p.Count());
        // The first kind is preceded by a space and later ones by a comma, giving for example ': 3
        // rectangles, 2 ellipses'.
        const char* sep = " ";
        for (int k = 1; k <= 5; ++k)
            if (perKind[k]) {
                std::printf("%s%d %s", sep, perKind[k], kKinds[k]);
                sep = ", ";
            }
        std::printf("\n");
    }
    return status;
}

// Draws every pattern of the pack into a grid of square cells on a light grey sheet and writes it.
// Any pattern that fails to load gets a red cell.
int PatternSheetCmd(const std::vector<std::string>& words) {
    Args a(words, {"cell", "columns"}, {"rounded", "shadow"});
    if (!a.Has("output")) UsageError("no output given (-o FILE)");
    const std::string out = a.Text("output");
    CheckWritableType(out);
    const int cell = a.Int("cell", 160, 40, 1000);
    const int columns = a.Int("columns", 12, 1, 100);
    const bool faces = a.Has("rounded") || a.Has("shadow");
    const auto pack = PackPatterns();
    const int gap = 12;
    // Rows round up, so 25 patterns in 12 columns need 3 rows.
    const int rows = (int(pack.size()) + columns - 1) / columns;
    // Each cell takes cell plus gap pixels, and one more gap closes the right and bottom edges.
    // For example, 12 columns of 160 give 12*172+12 = 2076 pixels wide.
    TBitmap32 sheet(columns * (cell + gap) + gap, rows * (cell + gap) + gap, 0xFFE8E8E8);
    for (std::size_t i = 0; i < pack.size(); ++i) {
        TPatternPuzzle p;
        const auto r = p.LoadFromBytes(pack[i].second);
        const int x0 = gap + int(i) % columns * (cell + gap),
                  y0 = gap + int(i) / columns * (cell + gap);
        if (!r.ok) {
            sheet.FillRectS(x0, y0, x0 + cell, y0 + cell, 0xFFFF0000);
            continue;
        }
        // The longer side fills the cell.
        const double s = double(cell) / std::max(p.DesignWidth(), p.DesignHeight());
        // Lengths are rounded and kept at least 1. A 400 x 100 design in a 160 cell gives s = 0.4
        // and a 160 x 40 tile, centred 60 pixels down.
        const int w = std::max(1, int(std::lround(p.DesignWidth() * s)));
        const int h = std::max(1, int(std::lround(p.DesignHeight() * s)));
        const int x = x0 + (cell - w) / 2, y = y0 + (cell - h) / 2;
        TBitmap32 tile(w, h, 0xFFFFFFFF);
        p.SetRoundedCorner(a.Has("rounded"));
        p.SetShadow(a.Has("shadow"));
        p.Render(w, h);
        // With --rounded or --shadow the rendered Target image is copied in; otherwise DrawFlat
        // draws the plain shapes.
        if (faces) {
            p.Target().DrawTo(tile, 0, 0);
        } else {
            p.DrawFlat(tile);
        }
        tile.DrawTo(sheet, x, y);
    }
    WriteImage(out, sheet);
    std::printf("%s: %zu patterns, %d x %d\n", out.c_str(), pack.size(), sheet.Width(),
                sheet.Height());
    return 0;
}

// Fills a pattern's shapes with photos, frames them with pieces from the frames pack and writes
// the canvas. PATTERN is a file path or a pack number, and the remaining words are photos.
int PatternCollageCmd(const std::vector<std::string>& words) {
    Args a(words, {"canvas", "frame", "texture", "color"}, {"rounded", "shadow"});
    if (a.Positional().empty()) UsageError("no pattern given");
    if (!a.Has("output")) UsageError("no output given (-o OUTPUT)");
    const std::string out = a.Text("output");
    CheckWritableType(out);
    if (a.Has("texture") && a.Has("color")) UsageError("give --texture or --color, not both");
    int cw = 1024, ch = 768;
    if (a.Has("canvas")) {
        const std::string t = a.Text("canvas");
        char x = 0;
        char rest = 0;
        // Parses WIDTHxHEIGHT the same way as free, but here zero or negative sides are also
        // refused.
        if (std::sscanf(t.c_str(), "%d%c%d%c", &cw, &x, &ch, &rest) != 3 ||
            (x != 'x' && x != 'X') || cw < 1 || ch < 1)
            UsageError("--canvas: '" + t + "' is not WIDTHxHEIGHT");
    }
    const int frame = a.Int("frame", 1, 1, 1000);
    const TColor32 color = a.Has("color") ? ParseColor(a.Text("color"), "color") : 0xFFFFFFFFu;

    const auto start = std::chrono::steady_clock::now();
    TPatternCollage collage;
    // PATTERN: a .ppdf file, or the number of a pattern of the program's pack.
    const std::string pattern = a.Positional()[0];
    std::error_code ec;
    if (std::filesystem::is_regular_file(pattern, ec)) {
        const TPatternLoadResult r = collage.LoadPattern(pattern);
        if (!r.ok) ProcessingError(pattern + ": " + r.error);
    } else {
        char entry[64];
        // The number is zero-padded to four digits, so '7' names Patterns/Pattern0007.ppdf. atoi
        // runs before the digit check below, which refuses any text that is not all digits.
        std::snprintf(entry, sizeof entry, "Patterns/Pattern%04d.ppdf", std::atoi(pattern.c_str()));
        std::vector<std::uint8_t> bytes;
        if (pattern.find_first_not_of("0123456789") != std::string::npos ||
            !ExtractPackEntry("QRX_PATTERNS", "bin", entry, bytes))
            UsageError("pattern '" + pattern + "' is neither a file nor a pattern of the pack");
        const TPatternLoadResult r = collage.Pattern().LoadFromBytes(bytes);
        if (!r.ok) ProcessingError(std::string(entry) + ": " + r.error);
    }
    try {
        // Both pieces are loaded before SetFramePieces runs, and any ECollageError it throws
        // becomes a processing error.
        collage.SetFramePieces(*FramePiece(frame, "TopLeft"), *FramePiece(frame, "Top"));
    } catch (const ECollageError& e) {
        ProcessingError(e.what());
    }
    // A setter returning false means the size is refused, and the message reports the 5000-pixel
    // limit.
    if (!collage.SetCanvasWidth(cw) || !collage.SetCanvasHeight(ch))
        UsageError("--canvas: " + std::to_string(cw) + " x " + std::to_string(ch) +
                   " would make the canvas larger than 5000 pixels");
    if (a.Has("texture")) {
        const TBitmap32 texture = ReadImage(a.Text("texture"));
        collage.SetTexture(&texture);
    } else {
        collage.SetBackColor(color);
    }
    collage.SetRoundedCorner(a.Has("rounded"));
    collage.SetShadow(a.Has("shadow"));
    // Every shape sized first, so each photo is read at the size it is shown.
    collage.Layout();
    const std::vector<std::string> photos(a.Positional().begin() + 1, a.Positional().end());
    // AddImageFiles returns how many photos got a shape; the remainder is counted in the warning
    // below.
    const int placed = collage.Pattern().AddImageFiles(photos);
    const double read = MsSince(start);
    // Rebuild composes the canvas, and its time is reported separately from the reading time.
    collage.Rebuild();
    const double made = MsSince(start);
    WriteImage(out, collage.Canvas());
    std::printf("%s: %d x %d, %d of %d shapes with photos\n", out.c_str(), collage.CanvasWidth(),
                collage.CanvasHeight(), placed, collage.Pattern().Count());
    if (int(photos.size()) > placed)
        std::fprintf(stderr, "pattern-collage: %zu photos not used (unreadable or no shape left)\n",
                     photos.size() - std::size_t(placed));
    if (a.Has("time"))
        std::fprintf(stderr,
                     "pattern-collage: %.1f ms to read, %.1f ms to compose, %.1f ms to write, "
                     "%.1f ms in all; peak memory %.1f MB\n",
                     read, made - read, MsSince(start) - made, MsSince(start), PeakMegabytes());
    return 0;
}

} // namespace pixmora::cli

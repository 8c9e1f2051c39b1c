// pixmora-cli joint and free: the collage tools without windows.
#include "CliSupport.h"
#include "CollagePhotos.h"
#include "FreePuzzle.h"
#include "JointStrip.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace pixmora::cli {

namespace {

// Milliseconds elapsed since start, measured on the steady clock so the timings do not jump with
// wall-clock changes.
double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Checks the words both commands share: at least one input picture, and a -o output of a writable
// type. Each failure ends the command with a usage error.
std::string OutputOf(const Args& a) {
    if (a.Positional().empty()) UsageError("no input picture given");
    if (!a.Has("output")) UsageError("no output given (-o OUTPUT)");
    const std::string out = a.Text("output");
    CheckWritableType(out);
    return out;
}

// The joint's strips are wide photos: zlib's level %d writes them nearly as small as the
// default level in far less time.
constexpr int kPngLevel = 3;

} // namespace

// Joins the input photos into one strip and writes its canvas. The strip runs down by default or
// across with --horizontal, with a border of the given width and colour.
int JointCmd(const std::vector<std::string>& words) {
    Args a(words, {"border", "color", "width", "height"}, {"horizontal"});
    const std::string out = OutputOf(a);
    if (a.Has("width") && a.Has("height")) UsageError("give --width or --height, not both");
    const int border = a.Int("border", 10, 0, 100);
    const TColor32 color = a.Has("color") ? ParseColor(a.Text("color"), "color") : 0xFFFFFFFFu;
    // A default of 0 means the flag was not given, and setSize below then leaves that side alone.
    const int width = a.Int("width", 0, 1, 1000000000);
    const int height = a.Int("height", 0, 1, 1000000000);
    const auto start = std::chrono::steady_clock::now();
    TJointStrip strip;
    strip.SetArrangement(a.Has("horizontal") ? TJointStrip::arHorizontal : TJointStrip::arVertical);
    strip.SetBorderWidth(border);
    strip.SetBorderColor(color);
    // Applies whichever canvas side was given. It runs after the first photo when that fixes the
    // photo size, and again after all photos, so the finished strip has the requested size.
    const auto setSize = [&] {
        if (width) strip.SetCanvasWidth(width);
        if (height) strip.SetCanvasHeight(height);
    };
    try {
        const std::vector<std::string>& files = a.Positional();
        // A height across or a width down fixes every photo's size: set after the first
        // photo, it lets each further file be decoded once, at that size.
        const bool fixesPhotos = a.Has("horizontal") ? height > 0 : width > 0;
        // With a single file there is no further photo to speed up, so all files go through
        // AddImageFiles at once.
        if (fixesPhotos && files.size() > 1) {
            strip.AddImageFile(files.front());
            setSize();
            strip.AddImageFiles({files.begin() + 1, files.end()});
        } else {
            strip.AddImageFiles(files);
        }
    } catch (const ECollageError& e) {
        // An ECollageError from reading or joining becomes a processing error with the same
        // message.
        ProcessingError(e.what());
    }
    setSize();
    const double made = MsSince(start);
    // Passes kPngLevel as the compression level and writes no metadata.
    WriteImage(out, strip.Canvas(), nullptr, kPngLevel);
    std::printf("%s: %d x %d\n", out.c_str(), strip.CanvasWidth(), strip.CanvasHeight());
    if (a.Has("time"))
        std::fprintf(stderr, "joint: %.1f ms to read and join, %.1f ms to write\n", made,
                     MsSince(start) - made);
    return 0;
}

// Places the input photos at random on a canvas and writes the drawn collage. The background is a
// colour or a picture, and the photos can be framed and scaled.
int FreeCmd(const std::vector<std::string>& words) {
    Args a(words, {"canvas", "background", "size", "frame", "seed"}, {"no-shadow"});
    const std::string out = OutputOf(a);
    int cw = 1280, ch = 1024;
    if (a.Has("canvas")) {
        const std::string t = a.Text("canvas");
        char x = 0;
        char rest = 0;
        // sscanf must fill exactly three fields. '800x600' gives 800, 'x' and 600, while
        // '800x600p' also fills rest, makes four and is refused.
        if (std::sscanf(t.c_str(), "%d%c%d%c", &cw, &x, &ch, &rest) != 3 || (x != 'x' && x != 'X'))
            UsageError("--canvas: '" + t + "' is not WIDTHxHEIGHT");
    }
    const int size = a.Int("size", 0, 1, 100000);
    const std::string frame = a.Text("frame", "standard");
    if (frame != "none" && frame != "standard" && frame != "instant")
        UsageError("--frame: '" + frame + "' is not none, standard or instant");
    // A negative default means no seed was given. The upper bound 2^53 keeps every accepted value
    // a whole number a double holds exactly, so the uint64 cast below keeps it.
    const double seedValue = a.Real("seed", -1, 0, 9007199254740992.0);
    std::string backgroundFile;
    TColor32 backgroundColor = 0xFF87CEFAu;
    if (a.Has("background")) {
        const std::string b = a.Text("background");
        std::error_code ec;
        // An existing regular file becomes the background picture; any other text is parsed as a
        // colour instead.
        if (std::filesystem::is_regular_file(b, ec))
            backgroundFile = b;
        else
            backgroundColor = ParseColor(b, "background");
    }

    const auto start = std::chrono::steady_clock::now();
    TFreeCanvas canvas;
    canvas.SetCanvasSize(cw, ch);
    if (!backgroundFile.empty())
        canvas.SetBackgroundImage(ReadImage(backgroundFile));
    else
        canvas.SetBackgroundColor(backgroundColor);
    canvas.SetShadowEnabled(!a.Has("no-shadow"));
    canvas.SetBorderEnabled(frame != "none");
    try {
        canvas.AddImageFiles(a.Positional());
    } catch (const ECollageError& e) {
        ProcessingError(e.what());
    }
    // Frame style and size are set on each photo after all are added and before RandomLayout
    // places them.
    for (int i = 0; i < canvas.ImageCount(); ++i) {
        TPuzzleImage& photo = *canvas.Image(i);
        if (frame == "instant") photo.SetBorderStyle(bsFixedRatio);
        if (size) photo.ScaleToLongerSide(size);
    }
    // A seed makes the layout repeatable; without one the stream is seeded from the clock.
    TRandomStream random(seedValue >= 0 ? TRandomSource(std::uint64_t(seedValue))
                                        : TRandomSource::FromClock());
    canvas.RandomLayout(random);
    canvas.DeselectAll();
    TBitmap32 collage;
    canvas.Redraw(collage);
    const double made = MsSince(start);
    WriteImage(out, collage);
    std::printf("%s: %d x %d\n", out.c_str(), canvas.CanvasWidth(), canvas.CanvasHeight());
    if (a.Has("time"))
        std::fprintf(stderr, "free: %.1f ms to read and lay out, %.1f ms to write\n", made,
                     MsSince(start) - made);
    return 0;
}

} // namespace pixmora::cli

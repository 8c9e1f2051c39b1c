/*
 * Runs one retouch brush over each input picture from the command line. BrushCmd checks the brush
 * name and reads size, feather, pressure, colour and the two point lists before any picture is
 * touched, so bad flags fail early. RunBatch then reads each input and hands the pixels to a
 * callback. The callback makes the picture opaque, builds the named effect brush on it, replays
 * the paint stroke and then the erase stroke. RunBatch writes the result.
 */
#include "BrushCommand.h"

#include "CliSupport.h"
#include "EffectBrush.h"

#include <memory>
#include <sstream>

namespace pixmora::cli {

const char* const kBrushHelp =
    "usage: pixmora-cli brush focus|color|mosaic|scrawl|polish|whiten INPUT... -o OUTPUT [flags]\n"
    "  --size N       brush diameter 1 to 100 (default 30; scrawl and polish 10, whiten 20)\n"
    "  --feather N    soft edge 0 to 100 (default 10; scrawl, polish and whiten 4)\n"
    "  --pressure N   polish: blur radius 1 to 100 (default 7)\n"
    "  --color C      scrawl: paint colour (default #000000); whiten: tint (default #FFFFFF)\n"
    "  --stroke X,Y,...   a brush stroke: press at the first point, move through the rest\n"
    "  --erase X,Y,...    then an eraser stroke the same way\n"
    "The picture is made opaque first, as the brush dialogs do.\n";

// Splits at commas, and each item must be a whole integer that std::stoi uses up completely. "12x"
// stops short of the item's end, and an empty item (as in "1,,2") makes stoi throw. Both become a
// usage error naming the flag. The numbers are then paired in order: "10,20,30,40" gives (10,20)
// and (30,40).
std::vector<TPoint> ParsePoints(const std::string& text, const std::string& flag) {
    std::vector<int> numbers;
    std::stringstream list(text);
    for (std::string item; std::getline(list, item, ',');) {
        std::size_t used = 0;
        int v = 0;
        try {
            v = std::stoi(item, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != item.size())
            UsageError("--" + flag + ": '" + item + "' is not a whole number");
        numbers.push_back(v);
    }
    // An empty text or an odd count such as "1,2,3" cannot form pairs and is rejected.
    if (numbers.empty() || numbers.size() % 2 != 0) UsageError("--" + flag + " needs pairs X,Y");
    std::vector<TPoint> points;
    for (std::size_t i = 0; i < numbers.size(); i += 2)
        points.push_back({numbers[i], numbers[i + 1]});
    return points;
}

namespace {

// Replays a stroke as the mouse would: a press at the first point, a move to each later point,
// then a release. A single point is a press and release in place. An empty list does nothing, so
// an absent --stroke or --erase is a no-op.
void Stroke(TEffectBrush& brush, const std::vector<TPoint>& points) {
    if (points.empty()) return;
    brush.MouseDown(points[0].X, points[0].Y);
    for (std::size_t i = 1; i < points.size(); ++i)
        brush.MouseMove(points[i].X, points[i].Y);
    brush.MouseUp();
}

} // namespace

int BrushCmd(const std::vector<std::string>& words) {
    Args a(words, {"size", "feather", "pressure", "color", "stroke", "erase"}, {});
    if (a.Positional().empty())
        UsageError("brush: name a brush (focus, color, mosaic, scrawl, polish, whiten)");
    const std::string kind = a.Positional()[0];
    // These three brushes share the smaller defaults in the help text; the rest of the code uses
    // the flag only for defaults.
    const bool small = kind == "scrawl" || kind == "polish" || kind == "whiten";
    if (kind != "focus" && kind != "color" && kind != "mosaic" && !small)
        UsageError("brush: unknown brush '" + kind + "'");
    using namespace brushparams;
    // The default depends on the brush: 20 for whiten, 10 for scrawl and polish, 30 otherwise. Any
    // given value is held to the brush-size limits from brushparams.
    const int size = a.Int("size",
                           kind == "whiten" ? 20
                           : small          ? 10
                                            : 30,
                           int(kBrushSize.minimum), int(kBrushSize.maximum));
    const int feather =
        a.Int("feather", small ? 4 : 10, int(kFeather.minimum), int(kFeather.maximum));
    const int pressure = a.Int("pressure", int(kPressure.defaultValue), int(kPressure.minimum),
                               int(kPressure.maximum));
    // A given colour is forced opaque, so "#80FF0000" becomes 0xFFFF0000. Without --color, whiten
    // tints white and scrawl paints black.
    const TColor32 color = a.Has("color") ? ParseColor(a.Text("color"), "color") | 0xFF000000u
                                          : (kind == "whiten" ? clWhite32 : clBlack32);
    const std::vector<TPoint> stroke =
        a.Has("stroke") ? ParsePoints(a.Text("stroke"), "stroke") : std::vector<TPoint>{};
    const std::vector<TPoint> erase =
        a.Has("erase") ? ParsePoints(a.Text("erase"), "erase") : std::vector<TPoint>{};
    // Every positional word after the brush name is an input picture.
    const std::vector<std::string> inputs(a.Positional().begin() + 1, a.Positional().end());

    // The callback runs once per picture and may run on several threads when --jobs is above 1. It
    // only reads the values captured above.
    return RunBatch(a, inputs, [&](TBitmap32& image) {
        // Sets every alpha byte to full, as the help text states, before the brush sees the
        // pixels.
        for (std::size_t i = 0; i < image.PixelCount(); ++i)
            image.Bits()[i] |= 0xFF000000u;
        std::unique_ptr<TEffectBrush> brush;
        // The name was checked above, so exactly one branch below creates the brush. A
        // TBrushTooLarge from a constructor becomes a processing error for this picture.
        try {
            if (kind == "focus") brush = std::make_unique<TBlurEffectBrush>(&image);
            if (kind == "color") brush = std::make_unique<TDesaturationEffectBrush>(&image);
            if (kind == "mosaic") brush = std::make_unique<TMosaicEffectBrush>(&image);
            if (kind == "scrawl") {
                auto s = std::make_unique<TScrawlEffectBrush>(&image);
                s->SetColor(color);
                brush = std::move(s);
            }
            if (kind == "polish")
                brush = std::make_unique<TSkinPolishEffectBrush>(&image, pressure);
            if (kind == "whiten")
                brush = std::make_unique<TSkinWhiteningEffectBrush>(&image, color);
        } catch (const TBrushTooLarge& e) {
            ProcessingError(e.what());
        }
        brush->SetBrushSize(size);
        brush->SetFeather(feather);
        // The paint stroke runs first and the erase stroke after it, so erasing acts on what was
        // painted.
        brush->SetBrushMode(kBrushPaint);
        Stroke(*brush, stroke);
        brush->SetBrushMode(kBrushErase);
        Stroke(*brush, erase);
    });
}

} // namespace pixmora::cli

/*
 * Two batch commands that change part of a picture. softfocus blurs everything outside a sharp
 * shape, and filllight brightens the whole picture or only an ellipse, rectangle, rounded
 * rectangle or lasso. Each reads and checks its flags once, using the parameter tables' names,
 * defaults and ranges, then runs on each picture through RunBatch. There, rectangles and lasso
 * points are checked against that picture's size. Filllight in a region works on a copy and merges
 * it back through the region's mask.
 */
#include "SoftFocusCommands.h"

#include "BackgroundBlur.h"
#include "BrushCommand.h"
#include "CliSupport.h"
#include "FillLight.h"
#include "LassoPoints.h"
#include "PixelOps.h"
#include "Selection.h"

#include <array>
#include <cctype>
#include <new>

namespace pixmora::cli {

const char* const kSoftFocusHelp =
    "usage: pixmora-cli softfocus INPUT... -o OUTPUT [flags]\n"
    "  --rect L,T,R,B   the sharp part in picture pixels, right and bottom exclusive\n"
    "                   (default: the middle third)\n"
    "  --shape S        rectangle, ellipse (default) or roundrect (45 x 45 corners)\n"
    "  --type T         fast (box blur, default), gaussian or motion (horizontal, hard edge)\n"
    "  --radius R       blur radius 1 to 100, rounded to a whole number (default 5)\n"
    "  --feather R      soft edge 1 to 100 (default 5)\n";

const char* const kFillLightHelp =
    "usage: pixmora-cli filllight INPUT... -o OUTPUT --intensity N [flags]\n"
    "  --intensity N    0 to 100; 0 leaves the picture as it is\n"
    "  --select S       only inside an ellipse, rectangle, roundrect or lasso\n"
    "                   (default: the whole picture)\n"
    "  --rect L,T,R,B   the shape's rectangle in picture pixels, right and bottom exclusive\n"
    "                   (default: the middle third)\n"
    "  --points X,Y,... the lasso's outline in picture pixels, closed back to the first\n";

namespace {

// A name from `names` or its number, numbered from `first`.
template <std::size_t N>
int Choice(const Args& a, const TAdjustParam& p, const std::array<const char*, N>& names,
           int first) {
    // The flag's name comes from the parameter table, and an absent flag yields the table default.
    const std::string flag(p.name);
    if (!a.Has(flag)) return int(p.defaultValue);
    const std::string text = a.Text(flag);
    std::string list;
    for (std::size_t i = 0; i < N; ++i) {
        // A name maps to first plus its index, so with first 1, 'gaussian' gives 2.
        if (text == names[i]) return first + int(i);
        list += std::string(i ? ", " : "") + names[i];
    }
    // Text that is not a listed name and does not start with a digit is refused with the list of
    // names. A leading digit sends it to Int, which applies the table's range.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
        UsageError("--" + flag + ": unknown " + flag + " '" + text + "' (" + list + ")");
    return a.Int(flag, int(p.defaultValue), int(p.minimum), int(p.maximum));
}

// Parses L,T,R,B into a rectangle and refuses an empty one; whether it fits a picture is checked
// for each picture.
TRect ParseRect(const std::string& text) {
    const std::vector<TPoint> corners = ParsePoints(text, "rect");
    if (corners.size() != 2) UsageError("--rect needs L,T,R,B");
    const TRect r{corners[0].X, corners[0].Y, corners[1].X, corners[1].Y};
    if (r.IsEmpty())
        UsageError("--rect " + text + " is empty (right must exceed left, bottom top)");
    return r;
}

} // namespace

int SoftFocusCmd(const std::vector<std::string>& words) {
    using P = TBackgroundBlurParams;
    Args a(words, {"rect", "shape", "type", "radius", "feather"}, {});
    static constexpr std::array<const char*, 3> kShapes{"rectangle", "ellipse", "roundrect"};
    static constexpr std::array<const char*, 3> kTypes{"fast", "gaussian", "motion"};
    // Shapes are numbered from 0 and blur types from 1, so 'ellipse' is 1 and 'fast' is 1.
    const int shape = Choice(a, P::kFocusShape, kShapes, 0);
    const int type = Choice(a, P::kBlurType, kTypes, 1);
    const double radius = a.Real("radius", P::kBlurRadius.defaultValue, P::kBlurRadius.minimum,
                                 P::kBlurRadius.maximum);
    const double feather = a.Real("feather", P::kFeatherRadius.defaultValue,
                                  P::kFeatherRadius.minimum, P::kFeatherRadius.maximum);
    const bool hasRect = a.Has("rect");
    // Without --rect each picture gets InitialShapeRect for its own size.
    const TRect rect = hasRect ? ParseRect(a.Text("rect")) : TRect{};

    return RunBatch(a, a.Positional(), [&](TBitmap32& image) {
        const int w = image.Width(), h = image.Height();
        const TRect r = hasRect ? rect : InitialShapeRect(w, h);
        // Right and bottom may equal the picture's width and height, since they are exclusive.
        if (r.Left < 0 || r.Top < 0 || r.Right > w || r.Bottom > h)
            ProcessingError("--rect " + a.Text("rect") + " does not lie inside the " +
                            std::to_string(w) + "x" + std::to_string(h) + " picture");
        try {
            TBackgroundBlur blur;
            blur.SetBlurType(type);
            blur.SetBlurRadius(radius);
            blur.SetFeatherRadius(feather);
            blur.SetFocusShape(shape);
            // The source is set from the picture, and the result is rendered back into the same
            // picture with the rectangle as the sharp part.
            blur.SetSource(image);
            blur.Render(image, r.Left, r.Top, r.Right, r.Bottom);
        } catch (const std::bad_alloc&) {
            ProcessingError("Not enough memory to blur this picture.");
        }
    });
}

int FillLightCmd(const std::vector<std::string>& words) {
    const TAdjustParam& p = TFillLightParams::kIntensity;
    Args a(words, {std::string(p.name), "select", "rect", "points"}, {});
    // Intensity must be given here, even though the table has a default.
    if (!a.Has(std::string(p.name))) UsageError("give --intensity N (0 to 100)");
    const int intensity =
        a.Int(std::string(p.name), int(p.defaultValue), int(p.minimum), int(p.maximum));

    enum class Region { Whole, Shape, Lasso } region = Region::Whole;
    TShapeKind kind = TShapeKind::Ellipse;
    if (a.Has("select")) {
        const std::string s = a.Text("select");
        if (s == "ellipse")
            region = Region::Shape, kind = TShapeKind::Ellipse;
        else if (s == "rectangle")
            region = Region::Shape, kind = TShapeKind::Rectangle;
        else if (s == "roundrect")
            region = Region::Shape, kind = TShapeKind::RoundRect;
        else if (s == "lasso")
            region = Region::Lasso;
        else
            UsageError("--select: unknown selection '" + s +
                       "' (ellipse, rectangle, roundrect, lasso)");
    }
    // --rect and --points are each allowed only with the matching --select, and this is checked
    // before any picture is read.
    if (a.Has("rect") && region != Region::Shape)
        UsageError("--rect goes with --select ellipse, rectangle or roundrect");
    if (a.Has("points") && region != Region::Lasso) UsageError("--points goes with --select lasso");
    const bool hasRect = a.Has("rect");
    const TRect rect = hasRect ? ParseRect(a.Text("rect")) : TRect{};
    TLassoPoints lasso;
    if (region == Region::Lasso) {
        if (!a.Has("points")) UsageError("--select lasso needs --points X,Y,...");
        for (const TPoint& pt : ParsePoints(a.Text("points"), "points"))
            lasso.Append(pt, true);
        // The points do not depend on the picture, so they are checked once here: at least three
        // points, and CanClose must accept the outline.
        if (lasso.Count() < 3 || !lasso.CanClose())
            UsageError("--points: a lasso needs at least three points, not all the same");
    }

    return RunBatch(a, a.Positional(), [&](TBitmap32& image) {
        // As the dialog: nothing at 0, the glow above it.
        if (intensity == 0) return;
        const int w = image.Width(), h = image.Height();
        // The whole-picture case needs no mask and changes the picture in place.
        if (region == Region::Whole) {
            LightenGlow(image, intensity);
            return;
        }
        TBitmap32 mask(w, h);
        if (region == Region::Shape) {
            const TRect r = hasRect ? rect : InitialShapeRect(w, h);
            if (r.Left < 0 || r.Top < 0 || r.Right > w || r.Bottom > h)
                ProcessingError("--rect " + a.Text("rect") + " does not lie inside the " +
                                std::to_string(w) + "x" + std::to_string(h) + " picture");
            DrawShapeMask(mask, kind, r);
        } else {
            // Lasso points are checked against each picture's size before the mask is drawn, with
            // right and bottom exclusive.
            for (const TLassoPoint& pt : lasso.ImagePoints())
                if (pt.X < 0 || pt.Y < 0 || pt.X >= w || pt.Y >= h)
                    ProcessingError("--points: " + std::to_string(pt.X) + "," +
                                    std::to_string(pt.Y) + " lies outside the " +
                                    std::to_string(w) + "x" + std::to_string(h) + " picture");
            lasso.DrawMask(mask);
        }
        // The selection's way: the glow on a copy, taken inside the region only.
        TBitmap32 processed = image;
        LightenGlow(processed, intensity);
        // CommitSelection takes the original, the lightened copy and the mask and writes into
        // image. The mask is drawn at the picture's size, so it lines up pixel for pixel.
        CommitSelection(image, image, processed, mask);
    });
}

} // namespace pixmora::cli

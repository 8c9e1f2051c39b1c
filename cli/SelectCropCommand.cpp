/*
 * Cuts each input picture down to a chosen region, leaving pixels outside the region transparent.
 * The region is an ellipse, rectangle or rounded rectangle given by one rectangle, or a lasso
 * given by points. SelectCropCmd checks the shape name and its flags once, then RunBatch applies
 * the crop to each picture. For each one a mask of the picture's size starts all outside, the
 * shape or lasso is drawn into it, and CropShape or CropLasso makes the cut, which replaces the
 * picture.
 */
#include "SelectCropCommand.h"

#include "BrushCommand.h"
#include "CliSupport.h"
#include "LassoPoints.h"
#include "Selection.h"

#include <new>

namespace pixmora::cli {

const char* const kSelectCropHelp =
    "usage: pixmora-cli select-crop ellipse|rectangle|roundrect|lasso INPUT... -o OUTPUT "
    "[flags]\n"
    "  --rect X1,Y1,X2,Y2   the shape's rectangle in image pixels, right and bottom exclusive\n"
    "                       (default: the middle third of the picture)\n"
    "  --points X,Y,...     the lasso's outline in image pixels, closed back to the first\n"
    "The picture becomes the region's bounding rectangle, transparent outside the region\n"
    "(write PNG to keep the transparency).\n";

namespace {

enum class Kind { Ellipse, Rectangle, RoundRect, Lasso };

// The picture size as 'W x H', used in error messages.
std::string Size(const TBitmap32& image) {
    return std::to_string(image.Width()) + " x " + std::to_string(image.Height());
}

} // namespace

int SelectCropCmd(const std::vector<std::string>& words) {
    Args a(words, {"rect", "points"}, {});
    if (a.Positional().empty()) UsageError("name a shape (ellipse, rectangle, roundrect, lasso)");
    const std::string& name = a.Positional()[0];
    Kind kind;
    if (name == "ellipse")
        kind = Kind::Ellipse;
    else if (name == "rectangle")
        kind = Kind::Rectangle;
    else if (name == "roundrect")
        kind = Kind::RoundRect;
    else if (name == "lasso")
        kind = Kind::Lasso;
    else
        UsageError("unknown shape '" + name + "'");

    std::vector<TPoint> points;
    bool haveRect = false;
    TRect rect;
    if (kind == Kind::Lasso) {
        // Each shape takes only its own flag, and passing the wrong one is a usage error rather
        // than being ignored.
        if (a.Has("rect")) UsageError("--rect is for shapes; a lasso takes --points");
        if (!a.Has("points")) UsageError("a lasso needs --points X,Y,...");
        points = ParsePoints(a.Text("points"), "points");
        if (points.size() < 3) UsageError("--points: a lasso needs at least three points");
    } else {
        if (a.Has("points")) UsageError("--points is for the lasso; shapes take --rect");
        if (a.Has("rect")) {
            const std::vector<TPoint> corners = ParsePoints(a.Text("rect"), "rect");
            if (corners.size() != 2) UsageError("--rect needs X1,Y1,X2,Y2");
            // The two parsed points are the corners, so '10,20,110,80' gives left 10, top 20,
            // right 110 and bottom 80.
            rect = {corners[0].X, corners[0].Y, corners[1].X, corners[1].Y};
            // Only the lower bounds can be checked here; right and bottom are checked against each
            // picture in the batch.
            if (rect.IsEmpty() || rect.Left < 0 || rect.Top < 0)
                UsageError("--rect: X1 < X2 and Y1 < Y2 from 0 up are needed");
            haveRect = true;
        }
    }
    const std::vector<std::string> inputs(a.Positional().begin() + 1, a.Positional().end());

    return RunBatch(a, inputs, [&](TBitmap32& image) {
        TBitmap32 mask, cut;
        bool done = false;
        try {
            mask.SetSize(image.Width(), image.Height(), kMaskOutside);
            if (kind == Kind::Lasso) {
                TLassoPoints lasso;
                for (const TPoint& p : points) {
                    // Each point is checked against the picture before it is appended, and the
                    // first one outside ends that picture's processing.
                    if (!PtInRect(image.BoundsRect(), p))
                        ProcessingError("point " + std::to_string(p.X) + "," + std::to_string(p.Y) +
                                        " lies outside the " + Size(image) + " picture");
                    lasso.Append(p, true);
                }
                lasso.DrawMask(mask);
                done = CropLasso(cut, image, mask);
            } else {
                // Without --rect each picture gets its own default rectangle from its size.
                const TRect r = haveRect ? rect : InitialShapeRect(image.Width(), image.Height());
                if (r.Right > image.Width() || r.Bottom > image.Height())
                    ProcessingError("the rectangle reaches outside the " + Size(image) +
                                    " picture");
                const TShapeKind shape = kind == Kind::Ellipse     ? TShapeKind::Ellipse
                                         : kind == Kind::Rectangle ? TShapeKind::Rectangle
                                                                   : TShapeKind::RoundRect;
                DrawShapeMask(mask, shape, r);
                done = CropShape(cut, image, mask, r);
            }
        } catch (const std::bad_alloc&) {
            ProcessingError("not enough memory for a " + Size(image) + " picture");
        }
        if (!done)
            ProcessingError("the region is empty or less than two pixels wide or "
                            "high; nothing to crop");
        // The cut, the size of the region's bounding rectangle, replaces the input image.
        image.Assign(cut);
    });
}

} // namespace pixmora::cli

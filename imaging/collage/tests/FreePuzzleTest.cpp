// The free collage: frames, geometry, rendering, background, stacking, selection,
// random layout and errors.
#include "FreePuzzle.h"
#include "CollagePhotos.h"
#include "CollageTestFiles.h"
#include "Polygons.h"

#include <functional>

#include <gtest/gtest.h>

namespace pixmora {
namespace {

using test::PhotoFile;
using test::QuadrantPicture;

// A photo at its natural size without a frame: a w × h geometry to test corners on.
TPuzzleImage PlainPhoto(int w, int h) {
    return TPuzzleImage(nullptr, false, false, 8, clWhite32, QuadrantPicture(w, h));
}

using Corners = std::array<TPoint, 4>;

TEST(PuzzleImage, Frames) {
    struct Row {
        const char* name;
        int w, h, style, border;
        int framedW, framedH;
    };
    const Row rows[] = {
        {"standard follows the aspect", 400, 300, bsStandard, 8, 395, 300},
        {"standard portrait", 300, 400, bsStandard, 8, 300, 395},
        {"instant frame", 400, 300, bsFixedRatio, 8, 216, 288},
        {"no frame", 400, 300, bsNone, 8, 400, 300},
        {"one pixel frames to its source", 1, 1, bsStandard, 8, 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TPuzzleImage p(nullptr, true, true, r.border, clWhite32, QuadrantPicture(r.w, r.h));
        p.SetBorderStyle(r.style);
        EXPECT_EQ(p.FramedWidth(), r.framedW);
        EXPECT_EQ(p.FramedHeight(), r.framedH);
    }
    // The instant frame's picture area is 200 × 248: a bottom margin of four borders.
    TPuzzleImage p(nullptr, true, true, 8, 0xFFFFFFFFu, QuadrantPicture(400, 300));
    p.SetBorderStyle(bsFixedRatio);
    const TBitmap32& f = p.Framed();
    ASSERT_EQ(f.Width(), 216);
    // The picture starts at column 8, one border in, and ends before 208 = 8 + 200. Its bottom
    // edge is at row 256 = 8 + 248, so 288 − 256 leaves a 32-pixel bottom margin.
    EXPECT_EQ(f.Pixel(7, 100), 0xFFFFFFFFu);
    EXPECT_NE(f.Pixel(8, 100), 0xFFFFFFFFu);
    EXPECT_NE(f.Pixel(207, 100), 0xFFFFFFFFu);
    EXPECT_EQ(f.Pixel(208, 100), 0xFFFFFFFFu);
    EXPECT_NE(f.Pixel(100, 255), 0xFFFFFFFFu);
    EXPECT_EQ(f.Pixel(100, 256), 0xFFFFFFFFu);
    // Border widths are clamped; the fixed frame is 25 borders wide.
    for (auto [in, out] : {std::pair{1, 2}, {500, 100}, {8, 8}}) {
        TPuzzleImage b(nullptr, true, true, in, clWhite32, QuadrantPicture(40, 30));
        EXPECT_EQ(b.BorderWidth(), out);
        // At border 8 this is 200, the picture width of the instant frame checked above.
        EXPECT_EQ(b.FixedFrameWidth(), out * 25);
    }
}

TEST(PuzzleImage, StandardFrameHasTheBorderColourAroundThePhoto) {
    TPuzzleImage p(nullptr, true, true, 8, 0xFF123456u, QuadrantPicture(400, 300));
    const TBitmap32& f = p.Framed();
    ASSERT_EQ(f.Width(), 395);
    EXPECT_EQ(f.Pixel(0, 0), 0xFF123456u);
    EXPECT_EQ(f.Pixel(7, 150), 0xFF123456u);
    // Pixels from the top-left red and bottom-right yellow quadrants show that the photo sits in
    // the frame upright, neither turned nor flipped.
    EXPECT_EQ(f.Pixel(20, 20), 0xFFFF0000u);
    EXPECT_EQ(f.Pixel(380, 280), 0xFFFFFF00u);
}

TEST(PuzzleImage, Geometry) {
    struct Row {
        const char* name;
        int corner; // -1: SetAngle(value)
        TPoint to;
        int angle;
        Corners expect; // all zero: not checked
    };
    // Corner 0 at (0, 0) turned by 90 about the centre (108, 144) goes from offset (−108, −144) to
    // (144, −108), which is (252, 36). So a positive angle turns clockwise on screen.
    const Row rows[] = {
        {"turn by 90", -1, {90, 0}, 90, {TPoint{252, 36}, {253, 251}, {-36, 252}, {-37, 37}}},
        {"bottom-right in", 2, {162, 216}, 0, {TPoint{54, 72}, {162, 72}, {162, 216}, {54, 216}}},
        {"top-left to the far side", 0, {216, 288}, 180, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TPuzzleImage p = PlainPhoto(216, 288);
        EXPECT_FLOAT_EQ(p.Centre().X, 108);
        EXPECT_FLOAT_EQ(p.Centre().Y, 144);
        EXPECT_EQ(p.Corners()[2], (TPoint{215, 287}));
        if (r.corner < 0)
            p.SetAngle(r.to.X);
        else
            p.DragCorner(r.corner, r.to);
        EXPECT_EQ(std::abs(p.Angle()), r.angle);
        // A real row's second corner is never at the origin, so a zero expect[1] marks the rows
        // whose corners go unchecked.
        if (r.expect[1].X || r.expect[1].Y) {
            EXPECT_EQ(p.Corners(), r.expect);
        }
        // The centre stays.
        EXPECT_FLOAT_EQ(p.Centre().X, 108);
    }
    TPuzzleImage p = PlainPhoto(216, 288);
    // 500 gives 180, not the 140 a wrap would give, so angles are clamped to −180..180.
    p.SetAngle(500);
    EXPECT_EQ(p.Angle(), 180);
    p.SetAngle(-500);
    EXPECT_EQ(p.Angle(), -180);
}

TEST(PuzzleImage, ResetCornersRenderAnExactCopyAndAMask) {
    // An odd 31-pixel width checks that the reset corners render pixel for pixel, with no
    // half-pixel shift.
    TBitmap32 src = QuadrantPicture(31, 20);
    src.SetPixel(3, 3, 0x80112233u); // translucent pixels stay as they are
    TPuzzleImage p(nullptr, false, false, 8, clWhite32, src);
    p.RenderFor({0, 0, 640, 480});
    EXPECT_EQ(p.RenderedOrigin(), (TPoint{0, 0}));
    EXPECT_TRUE(p.Rendered() == src);
    EXPECT_EQ(p.Mask().Pixel(0, 0), clWhite32);
    EXPECT_EQ(p.Mask().Pixel(30, 19), clWhite32);
    // A move keeps the rendered pixels while they still cover the canvas part.
    p.Move(-10, 5);
    p.RenderFor({0, 0, 640, 480});
    // The image rendered before the move still covers the visible part, so the test expects the
    // full 31-pixel width at the new origin (−10, 5).
    EXPECT_EQ(p.RenderedOrigin(), (TPoint{-10, 5}));
    EXPECT_EQ(p.Rendered().Width(), 31);
    // Only the part on the canvas is rendered; a move that shows more renders again.
    TPuzzleImage q(nullptr, false, false, 8, clWhite32, src);
    q.Move(-10, 5);
    q.RenderFor({0, 0, 640, 480});
    // Rendered after the move, only columns 10..30 lie on the canvas: the origin is clipped to x =
    // 0 and the width is 31 − 10 = 21.
    EXPECT_EQ(q.RenderedOrigin(), (TPoint{0, 5}));
    EXPECT_EQ(q.Rendered().Width(), 21);
    EXPECT_EQ(q.Rendered().Pixel(0, 0), src.Pixel(10, 0));
    q.Move(5, 0);
    q.RenderFor({0, 0, 640, 480});
    EXPECT_EQ(q.RenderedOrigin(), (TPoint{0, 5}));
    // Moving 5 right exposes five more columns, so the image is rendered again at width 26 and
    // starts at source column 5.
    EXPECT_EQ(q.Rendered().Width(), 26);
    EXPECT_EQ(q.Rendered().Pixel(0, 0), src.Pixel(5, 0));
    // Turned, the corners of the mask's box lie outside the photo.
    p.SetAngle(45);
    p.RenderFor({-1000, -1000, 1000, 1000});
    // At 45 degrees the mask's box reaches past the photo, and its top-left pixel lies outside it.
    EXPECT_EQ(p.Mask().Pixel(0, 0), clBlack32);
}

TEST(PuzzleImage, ShadowLiesBesideThePhotoNeverUnderIt) {
    TFreeCanvas canvas;
    canvas.SetBorderEnabled(false);
    canvas.AddImage(TBitmap32(100, 80, 0xFF204060u));
    TPuzzleImage& p = *canvas.Image(0);
    // The photo then covers columns 100..199 and rows 100..179. Column 202 and row 182 fall just
    // outside, in the shadow.
    p.Move(100, 100);
    TBitmap32 out;
    canvas.Redraw(out);
    const TColor32 sky = 0xFF87CEFAu;
    EXPECT_EQ(out.Pixel(50, 50), sky);
    EXPECT_EQ(out.Pixel(150, 140), 0xFF204060u);
    EXPECT_EQ(out.Pixel(199, 179), 0xFF204060u); // the corner pixel, no shadow over it
    EXPECT_LT(RedComponent(out.Pixel(202, 140)), RedComponent(sky)); // right shadow
    EXPECT_LT(RedComponent(out.Pixel(150, 182)), RedComponent(sky)); // bottom shadow
    canvas.SetShadowEnabled(false);
    canvas.Redraw(out);
    EXPECT_EQ(out.Pixel(202, 140), sky);
    // Half opacity: half way to the background.
    p.SetOpacity(128);
    canvas.Redraw(out);
    // Worked: (32 × 128 + 135 × 127) / 255 = 21241 / 255, which is 83 in integer division, with
    // one step allowed for rounding.
    EXPECT_NEAR(RedComponent(out.Pixel(150, 140)), (0x20 * 128 + 0x87 * 127) / 255, 1);
}

// The collage drawn plainly: the background, then for each photo its shadow lines on a
// copy of what they can reach, copied back beside the photo, then the photo.
TBitmap32 PlainRedraw(const TFreeCanvas& canvas) {
    TBitmap32 out;
    out.Assign(canvas.Background());
    out.SetDrawMode(dmOpaque);
    out.SetCombineMode(cmBlend);
    for (int i = 0; i < canvas.ImageCount(); ++i) {
        const TPuzzleImage& p = *canvas.Image(i);
        // A photo that is wholly off the canvas has an empty rendered image, so neither it nor its
        // shadow is drawn.
        if (p.Rendered().Empty()) continue;
        const TPoint at = p.RenderedOrigin();
        TRect reach = p.CornerBounds();
        // The corner box is grown by 8 on every side to leave room for the shadow lines, then
        // clipped to the canvas.
        reach = IntersectRect({reach.Left - 8, reach.Top - 8, reach.Right + 8, reach.Bottom + 8},
                              out.BoundsRect());
        if (p.ShadowEnabled() && !reach.IsEmpty()) {
            // The shadow lines are drawn on a copy of the area. Only the pixels outside the
            // photo's white mask are copied back, so no shadow ever darkens the photo.
            TBitmap32 scratch(reach.Width(), reach.Height());
            scratch.SetCombineMode(cmBlend);
            for (int y = 0; y < reach.Height(); ++y)
                for (int x = 0; x < reach.Width(); ++x)
                    scratch.SetPixel(x, y, out.Pixel(reach.Left + x, reach.Top + y));
            // Edges 0 and 3 get thin light lines. Edges 1 and 2 get wide dark lines, which give
            // the right and bottom shadow checked in ShadowLiesBesideThePhotoNeverUnderIt.
            const double widths[4] = {2, 10, 9, 2};
            for (int e = 0; e < 4; ++e) {
                const auto& s = p.ShadowSegments()[std::size_t(e)];
                // Adding 0.5 puts each line end on a pixel centre.
                const TFloatPoint line[2] = {{s[0].X + 0.5 - reach.Left, s[0].Y + 0.5 - reach.Top},
                                             {s[1].X + 0.5 - reach.Left, s[1].Y + 0.5 - reach.Top}};
                const bool light = e == 0 || e == 3;
                ThickPolylineFS(scratch, line, widths[e], light ? 0x1F0F0F0Fu : 0x2F000000u,
                                light ? clTransparent32 : 0x0F0F0F0Fu, false, jsRound, esRound);
            }
            for (int y = reach.Top; y < reach.Bottom; ++y)
                for (int x = reach.Left; x < reach.Right; ++x) {
                    const int mx = x - at.X, my = y - at.Y;
                    const bool under = mx >= 0 && my >= 0 && mx < p.Mask().Width() &&
                                       my < p.Mask().Height() &&
                                       p.Mask().Pixel(mx, my) == clWhite32;
                    if (!under) out.SetPixel(x, y, scratch.Pixel(x - reach.Left, y - reach.Top));
                }
        }
        TBitmap32 photo;
        photo.Assign(p.Rendered());
        photo.SetDrawMode(dmBlend);
        photo.SetCombineMode(cmMerge);
        // The photo is blended at its opacity over the background and shadow drawn so far.
        photo.SetMasterAlpha(p.Opacity());
        photo.DrawTo(out, at.X, at.Y);
    }
    return out;
}

bool SamePixels(const TBitmap32& a, const TBitmap32& b) {
    // Width and height must match before the raw pixels are compared, so a single differing pixel
    // fails.
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::equal(a.Bits(), a.Bits() + a.PixelCount(), b.Bits());
}

// Redraws during drags start from the photos below the moving ones and move drawn
// shadows: every step still shows the collage drawn plainly, and a canvas drawn once
// after all the steps.
TEST(FreeCanvas, RedrawsBetweenChangesEqualTheCollageDrawnAnew) {
    using Step = std::function<void(TFreeCanvas&)>;
    const auto move = [](int dx, int dy) {
        return Step([=](TFreeCanvas& c) { c.MoveSelected(dx, dy); });
    };
    const Step setUp = [](TFreeCanvas& c) {
        c.SetCanvasSize(400, 300);
        const int places[][3] = {
            {20, 30, 0}, {150, 60, 30}, {90, 120, -15}, {-10, -12, 5}, {250, 150, 170}};
        for (int i = 0; i < 5; ++i) {
            // Sizes grow in width and shrink in height, from 90 × 70 up to 142 × 50, so no two
            // photos share a geometry.
            c.AddImage(QuadrantPicture(90 + 13 * i, 70 - 5 * i));
            TPuzzleImage& p = *c.Image(i);
            // Moves by the difference from the current origin, so the origin lands exactly on the
            // place.
            p.Move(places[i][0] - p.Origin().X, places[i][1] - p.Origin().Y);
            p.SetAngle(places[i][2]);
        }
        c.Image(2)->SetOpacity(128);
        c.Image(4)->SetBorderStyle(bsFixedRatio);
        c.SelectOnly(2);
    };
    const std::vector<std::pair<const char*, Step>> steps = {
        {"first drawing", [](TFreeCanvas&) {}},
        {"a drag step", move(3, 3)},
        {"another", move(-7, 2)},
        {"into the top left corner", move(-120, -140)},
        {"back", move(100, 120)},
        {"two selected", [](TFreeCanvas& c) { c.ToggleSelected(4); }},
        {"both moved", move(5, -4)},
        {"again", move(1, 1)},
        {"brought forward",
         [](TFreeCanvas& c) {
             c.SelectOnly(1);
             c.UpdateCurrent();
             c.BringForward();
         }},
        {"moved on top", move(4, 4)},
        {"sent back twice",
         [](TFreeCanvas& c) {
             c.SendBackward();
             c.SendBackward();
         }},
        {"moved below", move(-6, 3)},
        {"a lower photo changes", [](TFreeCanvas& c) { c.Image(0)->SetOpacity(200); }},
        {"moved once more", move(2, 0)},
        {"duplicated", [](TFreeCanvas& c) { c.DuplicateCurrent(); }},
        {"the copy moved", move(30, 20)},
        {"turned", [](TFreeCanvas& c) { c.CurrentImage()->SetAngle(40); }},
        {"deleted", [](TFreeCanvas& c) { c.DeleteSelected(); }},
        {"shadows off", [](TFreeCanvas& c) { c.SetShadowEnabled(false); }},
        {"shadows on, another sky",
         [](TFreeCanvas& c) {
             c.SetShadowEnabled(true);
             c.SetBackgroundColor(0xFF336699u);
         }},
        {"a last drag",
         [](TFreeCanvas& c) {
             c.SelectOnly(3);
             c.MoveSelected(-9, 11);
         }},
        {"and its next step", move(2, -3)},
        {"the lowest photo dragged",
         [](TFreeCanvas& c) {
             c.SelectOnly(0);
             c.MoveSelected(4, 4);
         }},
        {"and its next step", move(-1, 5)},
        {"out of the canvas", move(-400, 0)},
        {"and back", move(400, 0)},
    };
    TFreeCanvas stepped;
    setUp(stepped);
    TBitmap32 out;
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step(stepped);
        // The same canvas is redrawn after every step, so whatever it keeps from earlier redraws
        // must still give the plain drawing.
        stepped.Redraw(out);
        EXPECT_TRUE(SamePixels(out, PlainRedraw(stepped)));
    }
    TFreeCanvas once;
    setUp(once);
    // This canvas never draws between steps; its single redraw must equal the last stepped one.
    for (const auto& step : steps)
        step.second(once);
    TBitmap32 fresh;
    once.Redraw(fresh);
    EXPECT_TRUE(SamePixels(out, fresh));
}

TEST(FreeCanvas, BackgroundCoversWithoutStretching) {
    TFreeCanvas canvas;
    EXPECT_EQ(canvas.CanvasWidth(), 640);
    EXPECT_EQ(canvas.Background().Pixel(0, 0), 0xFF87CEFAu);
    TBitmap32 wide(1280, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 1280; ++x)
            wide.SetPixel(x, y, Color32(std::uint8_t(x / 5), std::uint8_t(y / 2), 7));
    canvas.SetBackgroundImage(wide);
    EXPECT_EQ(canvas.BackgroundMode(), 1);
    // The 1280 × 480 picture already has the canvas height, so it keeps scale 1 and is cropped by
    // (1280 − 640) / 2 = 320 columns on each side.
    for (TPoint p : {TPoint{0, 0}, {639, 479}, {300, 200}})
        EXPECT_EQ(canvas.Background().Pixel(p.X, p.Y), wide.Pixel(p.X + 320, p.Y));
    // A small picture is enlarged to cover, proportions kept: a square turns no wider.
    TBitmap32 square(100, 100, 0xFF00FF00u);
    square.FillRectS(0, 0, 50, 100, 0xFFFF0000u);
    canvas.SetBackgroundImage(square);
    const TBitmap32& bg = canvas.Background();
    // 640 × 640 cropped to the middle 480 rows: the colour change stays in the middle.
    EXPECT_EQ(bg.Pixel(300, 10), 0xFFFF0000u);
    EXPECT_EQ(bg.Pixel(340, 470), 0xFF00FF00u);
    // An empty picture leaves the background mode unchanged.
    canvas.SetBackgroundImage(TBitmap32()); // ignored
    EXPECT_EQ(canvas.BackgroundMode(), 1);
    canvas.SetBackgroundColor(0xFF000080u);
    EXPECT_EQ(canvas.Background().Pixel(5, 5), 0xFF000080u);
}

TEST(FreeCanvas, CanvasSizesAreClamped) {
    TFreeCanvas canvas;
    struct Row {
        int w, h, ew, eh;
    };
    // A width of 10 becomes 50, 0 × −5 becomes 50 × 50, and 10⁹ becomes 10000. Heights of 2000 and
    // 640 pass unchanged.
    for (Row r : {Row{10, 2000, 50, 2000}, Row{0, -5, 50, 50}, Row{1000000000, 640, 10000, 640}}) {
        canvas.SetCanvasSize(r.w, r.h);
        EXPECT_EQ(canvas.CanvasWidth(), r.ew);
        EXPECT_EQ(canvas.CanvasHeight(), r.eh);
        // The background is remade at each clamped size.
        EXPECT_EQ(canvas.Background().Width(), r.ew);
    }
}

TEST(FreeCanvas, NewPhotosArriveFittedAndSelected) {
    TFreeCanvas canvas;
    int changes = 0;
    canvas.onChange = [&] { ++changes; };
    canvas.AddImage(QuadrantPicture(4000, 3000));
    TPuzzleImage& big = *canvas.Image(0);
    const TRect box = big.CornerBounds();
    EXPECT_EQ(box.Left, 0);
    EXPECT_EQ(box.Top, 0);
    // A 4000 × 3000 photo arrives at the top-left, its longer side scaled to about 240.
    EXPECT_NEAR(std::max(box.Width(), box.Height()), 240, 2);
    EXPECT_EQ(big.Angle(), 0);
    // The framed picture is kept near the shown size, not at 12 megapixels.
    TBitmap32 out;
    canvas.Redraw(out);
    EXPECT_LE(big.Framed().Width(), 2 * 240);
    canvas.AddImage(QuadrantPicture(100, 80));
    EXPECT_EQ(canvas.Image(1)->CornerBounds().Width(), 96); // natural size, framed
    // Scaling to a longer side is absolute, whatever the size before.
    for (int side : {300, 120, 300}) {
        big.ScaleToLongerSide(side);
        EXPECT_NEAR(std::max(big.CornerBounds().Width(), big.CornerBounds().Height()), side, 2);
    }
    EXPECT_EQ(canvas.CurrentIndex(), 1);
    EXPECT_EQ(canvas.SelectedCount(), 1);
    // One change is reported for each AddImage, and the last photo added is the single current
    // selection.
    EXPECT_EQ(changes, 2);
}

TEST(FreeCanvas, Stacking) {
    TFreeCanvas canvas;
    std::vector<TPuzzleImage*> ids;
    for (int i = 0; i < 3; ++i) {
        canvas.AddImage(QuadrantPicture(40 + i, 30));
        ids.push_back(canvas.Image(i));
    }
    const auto order = [&] {
        std::string s;
        for (int i = 0; i < canvas.ImageCount(); ++i) {
            const auto it = std::find(ids.begin(), ids.end(), canvas.Image(i));
            // Each photo shows as the letter of its original index, or '+' for one added later.
            // The number after the colon is the current index.
            s += it == ids.end() ? '+' : char('a' + (it - ids.begin()));
        }
        return s + ":" + std::to_string(canvas.CurrentIndex());
    };
    EXPECT_EQ(order(), "abc:2");
    canvas.BringForward(); // already on top
    EXPECT_EQ(order(), "abc:2");
    canvas.SendBackward();
    // The current photo c moves one place down and stays current, now at index 1.
    EXPECT_EQ(order(), "acb:1");
    canvas.SendBackward();
    EXPECT_EQ(order(), "cab:0");
    canvas.SendBackward(); // already lowest
    EXPECT_EQ(order(), "cab:0");
    canvas.BringForward();
    EXPECT_EQ(order(), "acb:1");
    canvas.DuplicateCurrent();
    // The copy goes on top, becomes current and lies on the same corners as its source.
    EXPECT_EQ(order(), "acb+:3");
    EXPECT_EQ(canvas.SelectedCount(), 1);
    EXPECT_EQ(canvas.Image(3)->Corners(), canvas.Image(1)->Corners());
    canvas.SelectOnly(0);
    canvas.ToggleSelected(3);
    canvas.UpdateCurrent();
    // With two photos selected there is no current photo.
    EXPECT_EQ(canvas.CurrentIndex(), -1);
    canvas.BringForward(); // no current photo: nothing
    canvas.DeleteSelected();
    // Both selected photos, a and its copy, are deleted.
    EXPECT_EQ(order(), "cb:-1");
    canvas.SelectAll();
    EXPECT_EQ(canvas.CurrentIndex(), -1);
    canvas.DeleteSelected();
    EXPECT_EQ(canvas.ImageCount(), 0);
}

TEST(FreeCanvas, HitsHandlesAndBand) {
    TFreeCanvas canvas;
    canvas.SetBorderEnabled(false);
    canvas.AddImage(QuadrantPicture(100, 100));
    canvas.AddImage(QuadrantPicture(100, 100));
    canvas.Image(1)->Move(50, 50);
    // Where both photos overlap, the upper one, added later, is found.
    EXPECT_EQ(canvas.ImageAt({75, 75}), 1); // the upper one
    EXPECT_EQ(canvas.ImageAt({20, 20}), 0);
    EXPECT_EQ(canvas.ImageAt({200, 20}), -1);
    // Handles of the single selection, within the tolerance inclusive.
    EXPECT_EQ(canvas.HandleAt({50.5 + 3, 50.5 - 3}, 3), 0);
    EXPECT_EQ(canvas.HandleAt({50.5 + 3.5, 50.5}, 3), -1);
    EXPECT_EQ(canvas.HandleAt({149.5, 149.5}, 3), 2);
    canvas.SelectAll();
    EXPECT_EQ(canvas.HandleAt({149.5, 149.5}, 3), -1); // no handles with two selected
    // A band holding a corner of the lower photo only.
    canvas.SelectBand({-10, -10, 5, 5});
    EXPECT_EQ(canvas.SelectedCount(), 1);
    EXPECT_EQ(canvas.CurrentIndex(), 0);
    // Drawn backwards and over both.
    canvas.SelectBand({160, 160, 40, 40});
    EXPECT_EQ(canvas.SelectedCount(), 2);
    // A band of zero height selects nothing and clears the current photo.
    canvas.SelectBand({40, 40, 160, 40}); // empty
    EXPECT_EQ(canvas.SelectedCount(), 0);
    EXPECT_EQ(canvas.CurrentIndex(), -1);
}

TEST(FreeCanvas, BordersOffAndOnKeepPlacement) {
    TFreeCanvas canvas;
    canvas.AddImage(QuadrantPicture(400, 300));
    TPuzzleImage& p = *canvas.Image(0);
    p.Move(200, 100);
    p.SetAngle(30);
    const TFloatPoint c = p.Centre();
    const float r = p.Radius();
    canvas.SetBorderEnabled(false);
    canvas.SetBorderEnabled(true);
    EXPECT_EQ(p.Angle(), 30);
    EXPECT_NEAR(p.Centre().X, c.X, 1);
    EXPECT_NEAR(p.Centre().Y, c.Y, 1);
    // Switching the border off and on keeps the angle, centre and size within a pixel or so.
    EXPECT_NEAR(p.Radius(), r, 1.5);
    // Many switches do not wear the size down.
    for (int i = 0; i < 10; ++i) {
        canvas.SetBorderEnabled(false);
        canvas.SetBorderEnabled(true);
    }
    // After ten more switches the radius is still within 3, so rounding does not add up.
    EXPECT_NEAR(p.Radius(), r, 3);
    p.SetBorderStyle(bsFixedRatio);
    EXPECT_EQ(p.Angle(), 30);
    EXPECT_NEAR(p.Centre().X, c.X, 1);
    EXPECT_NEAR(p.Radius(), r, 1.5);
}

TEST(FreeCanvas, RandomLayoutDrawsPositionMagnitudeAndSignInOrder) {
    TFreeCanvas canvas;
    canvas.SetCanvasSize(1280, 1024);
    canvas.SetBorderEnabled(false);
    for (int i = 0; i < 3; ++i)
        canvas.AddImage(QuadrantPicture(60, 40));
    TRandomStream random(TRandomSource(7));
    canvas.RandomLayout(random);
    TRandomStream expect(TRandomSource(7));
    for (int i = 0; i < 3; ++i) {
        // 960 and 768 are three quarters of the 1280 × 1024 canvas. Each photo draws x, y,
        // magnitude and then sign, in that order.
        const int x = int(expect.Below(960)), y = int(expect.Below(768));
        const int magnitude = int(expect.Below(180));
        const int angle = expect.Below(2) ? -magnitude : magnitude;
        TPuzzleImage reference = PlainPhoto(60, 40);
        reference.Move(x, y);
        reference.SetAngle(angle);
        EXPECT_EQ(canvas.Image(i)->Angle(), angle);
        // A reference photo moved and turned by the same numbers must land on the same corners.
        EXPECT_EQ(canvas.Image(i)->Corners(), reference.Corners());
    }
}

TEST(FreeCanvas, SelectionNeverReachesTheExport) {
    TFreeCanvas canvas;
    canvas.AddImage(QuadrantPicture(100, 80));
    TBitmap32 selected, none;
    canvas.Redraw(selected);
    canvas.DeselectAll();
    canvas.Redraw(none);
    // Selection marks are drawn outside Redraw's output, so selecting or deselecting leaves it
    // identical.
    EXPECT_TRUE(selected == none);
}

TEST(FreeCanvas, BadFilesRaiseTheirTextsAndKeepEarlierPhotos) {
    const std::string dir = test::CollageTestDir();
    TFreeCanvas canvas;
    int redraws = 0, changes = 0;
    canvas.onRedraw = [&] { ++redraws; };
    canvas.onChange = [&] { ++changes; };
    try {
        // The missing second file stops the list with its error, and the first photo stays.
        canvas.AddImageFiles({PhotoFile(40, 30), dir + "/absent.jpg", PhotoFile(40, 30)});
        ADD_FAILURE();
    } catch (const ECollageError& e) {
        EXPECT_STREQ(e.what(), "[Error] TPuzzleImage.Create -- Image file is not exists.");
    }
    EXPECT_EQ(canvas.ImageCount(), 1);
    EXPECT_EQ(canvas.CurrentIndex(), 0);
    // The photo added before the error is still announced once, by a redraw and a change.
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(changes, 1);
    // An empty .bmp and a GIF holding only its header both fail, and no photo is added.
    EXPECT_THROW(canvas.AddImageFile(test::TextFile("blank.bmp", "")), ECollageError);
    EXPECT_THROW(canvas.AddImageFile(test::TextFile("photo.gif", "GIF89a")), ECollageError);
    EXPECT_EQ(canvas.ImageCount(), 1);
}

TEST(FreeCanvas, ReplacingAndRemovingFiles) {
    const std::string a = PhotoFile(40, 30), b = PhotoFile(60, 30);
    TFreeCanvas canvas;
    canvas.AddImageFiles({a, b, a});
    // Every entry of a is replaced, its duplicate included.
    canvas.ReplaceImageFile(a, b);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(canvas.Image(i)->FileName(), b);
    // Removing b removes all three entries that now hold it.
    canvas.RemoveImageFile(b);
    EXPECT_EQ(canvas.ImageCount(), 0);
    EXPECT_EQ(canvas.CurrentIndex(), -1);
}

} // namespace
} // namespace pixmora

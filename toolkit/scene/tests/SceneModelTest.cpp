// The object tree, the colour notation, path data and the text form.
#include "Scene.h"
#include "SceneTextIO.h"
#include "SvgPath.h"

#include <gtest/gtest.h>

namespace pixmora {
namespace {

// Colour text is '#' followed by eight hex digits, written in upper case and read in either case;
// six digits read as opaque, with FF in the top byte. Each bad input breaks one rule: it is empty,
// has no digits, has no '#', has seven digits, has a non-hex digit or has nine digits.
TEST(SceneColor, TextRoundTripAndRejects) {
    EXPECT_EQ(ColorToText(0xC8545454u), "#C8545454");
    EXPECT_EQ(TextToColor("#c8545454"), 0xC8545454u);
    EXPECT_EQ(TextToColor("#FF0000"), 0xFFFF0000u); // six digits are opaque
    for (const char* bad : {"", "#", "FFFF0000", "#FFFF000", "#GGFF0000", "#FFFF00000"})
        EXPECT_FALSE(TextToColor(bad).has_value()) << bad;
}

// A case with zero elements and a null (0x0) bounds rectangle is one the parser must refuse; zero
// elements with real bounds only skips the element count check.
struct PathCase {
    const char* data;
    QRectF bounds;
    int elements;
};

// Covers absolute and relative commands, implicit repeats, H and V, smooth curves, and number
// forms with signs, exponents and leading dots, with a loose 0.6 tolerance on each edge of the
// bounding box.
TEST(SvgPath, ParsesAbsoluteRelativeAndRepeatedCommands) {
    // Worked traces: "m1,1 l9,0 0,4 z" visits (1,1), (10,1) and (10,5), and z adds a line back to
    // (1,1), giving 4 elements. In the C case the curve's height is 30·t·(1-t), which peaks at 7.5
    // when t is 0.5. The s command mirrors the last control point (10,10) about (10,0) to
    // (10,-10), so the second curve dips to -7.5 and the height is 15. T mirrors (5,10) to
    // (15,-10) in the same way.
    const PathCase cases[] = {
        {"M 0,0 L 10,0 L 10,5 Z", {0, 0, 10, 5}, 4},
        {"m1,1 l9,0 0,4 z", {1, 1, 9, 4}, 4},   // repeated relative lineto
        {"M0,0 10,0 10,10", {0, 0, 10, 10}, 3}, // moveto's extra pairs are lines
        {"M10-5.5.5", {0, 0, 0, 0}, 0},         // three numbers: fails (odd pair)
        {"M0 0H8V4h-8z", {0, 0, 8, 4}, 5},
        {"M0,0 C 0,10 10,10 10,0", {0, 0, 10, 7.5}, 4},
        {"M0,0 c0,10 10,10 10,0 s10,-10 10,0", {0, -7.5, 20, 15}, 7},
        {"M0,0 Q5,10 10,0 T20,0", {0, -5, 20, 10}, 0},
        {"M-1e1,+2E0 L.5,-.5", {-10, -0.5, 10.5, 2.5}, 2},
    };
    for (const auto& c : cases) {
        QPainterPath p;
        std::string err;
        const bool ok = ParseSvgPath(c.data, p, &err);
        if (c.elements == 0 && c.bounds.isNull()) {
            EXPECT_FALSE(ok) << c.data;
            continue;
        }
        ASSERT_TRUE(ok) << c.data << ": " << err;
        const QRectF b = p.boundingRect();
        EXPECT_NEAR(b.left(), c.bounds.left(), 0.6) << c.data;
        EXPECT_NEAR(b.top(), c.bounds.top(), 0.6) << c.data;
        EXPECT_NEAR(b.width(), c.bounds.width(), 0.6) << c.data;
        EXPECT_NEAR(b.height(), c.bounds.height(), 0.6) << c.data;
        if (c.elements) {
            EXPECT_EQ(p.elementCount(), c.elements) << c.data;
        }
    }
}

// The output path is filled with a rectangle first, so the check that it ends empty shows that a
// failure clears it rather than leaving old content. The inputs have no initial moveto, a moveto
// with one number, an unknown command, a number after Z, an exponent beyond double range, a comma
// with no number, and a bare A.
TEST(SvgPath, MalformedDataGivesAnErrorAndAnEmptyPath) {
    for (const char* bad : {"L 1,1", "M 1", "M 1,1 X 2,2", "M1,1 Z 3", "M 1e999,0", "M,", "A"}) {
        QPainterPath p;
        p.addRect(0, 0, 1, 1);
        std::string err;
        EXPECT_FALSE(ParseSvgPath(bad, p, &err)) << bad;
        EXPECT_TRUE(p.isEmpty()) << bad;
        EXPECT_FALSE(err.empty()) << bad;
    }
    QPainterPath p;
    EXPECT_TRUE(ParseSvgPath("", p)); // nothing to draw is not an error
}

// Children are kept in stacking order, with index 0 at the back; effects are ordinary children of
// the object they apply to, and Effects() lists them again.
TEST(SceneTree, StackingRemovalAndEffectsAsChildren) {
    TSceneObject root;
    auto* a = root.Add<TRectangleObject>();
    auto* b = root.Add<TEllipseObject>();
    auto* c = root.Add<TLineObject>();
    auto* shadow = a->Add<TShadowEffect>();
    EXPECT_EQ(a->ChildCount(), 1);
    EXPECT_EQ(a->Effects(), std::vector<TSceneEffect*>{shadow});
    EXPECT_EQ(shadow->Parent(), a);

    // The order [a, b, c] becomes [b, c, a]: a moves to the last index.
    a->BringToFront();
    EXPECT_EQ(root.Child(2), a);
    EXPECT_EQ(root.Child(0), b);
    // [b, c, a] becomes [c, b, a]: c moves to index 0 and the others shift up.
    c->SendToBack();
    EXPECT_EQ(root.Child(0), c);
    EXPECT_EQ(root.Child(1), b);

    // RemoveChild hands ownership back in a unique_ptr and clears the parent; holding it in
    // removed keeps b alive, so its Parent() can still be read. A second removal of the same
    // object returns null.
    auto removed = root.RemoveChild(b);
    ASSERT_EQ(removed.get(), b);
    EXPECT_EQ(b->Parent(), nullptr);
    EXPECT_EQ(root.ChildCount(), 2);
    EXPECT_EQ(root.RemoveChild(b), nullptr); // no longer a child
    root.DeleteChildren();
    EXPECT_EQ(root.ChildCount(), 0);
}

// The clone has the same kind and the same text form, gets a new glow parented to itself, and
// keeps its own colour when the original's glow changes.
TEST(SceneTree, CloneIsDeepAndIndependent) {
    TRectangleObject r;
    r.SetBounds(1, 2, 30, 40);
    r.SetFillColor(0xFF102030u);
    r.SetRotation(15);
    r.onClick = [](TSceneObject&) {};
    auto* glow = r.Add<TGlowEffect>();
    glow->SetColor(0xFFFF0000u);
    auto copy = r.Clone();
    ASSERT_EQ(copy->Kind(), TSceneKind::Rectangle);
    EXPECT_EQ(copy->ToText(), r.ToText());
    EXPECT_FALSE(copy->onClick); // callbacks stay with the original
    ASSERT_EQ(copy->ChildCount(), 1);
    EXPECT_NE(copy->Child(0), glow);
    EXPECT_EQ(copy->Child(0)->Parent(), copy.get());
    glow->SetColor(0xFF00FF00u);
    EXPECT_EQ(copy->Child(0)->As<TGlowEffect>()->Color(), 0xFFFF0000u);
}

// The parent sits at (100,50) with scale 0.5. Local (0,0) is (20,10) in the parent, so it maps to
// (100 + 20·0.5, 50 + 10·0.5) = (110, 55) in the scene; local (40,20) is (60,30) in the parent and
// maps to (130, 65).
TEST(SceneTree, GeometryTransformsAndMirroring) {
    TSceneObject parent;
    parent.SetBounds(100, 50, 400, 300);
    parent.SetScale(0.5);
    auto* o = parent.Add<TRectangleObject>();
    o->SetBounds(20, 10, 40, 20);
    EXPECT_EQ(o->MapToScene(QPointF(0, 0)), QPointF(110, 55));
    EXPECT_EQ(o->MapToScene(QPointF(40, 20)), QPointF(130, 65));
    o->SetRotation(90); // about the box centre (40, 20) in the parent
    // Turning 90 degrees about (40,20) moves the top-left corner (20,10), which is offset
    // (-20,-10) from the centre, to offset (10,-20), that is (50, 0).
    const QPointF tl = o->LocalTransform().map(QPointF(0, 0));
    EXPECT_NEAR(tl.x(), 50, 1e-9);
    EXPECT_NEAR(tl.y(), 0, 1e-9);
    o->SetRotation(0);
    // With a negative width the box stays (20,10,40,20) in the parent, but the local origin now
    // maps to its right edge, (60, 10).
    o->SetWidth(-40); // mirrored inside the same box
    EXPECT_EQ(o->BoundsInParent(), QRectF(20, 10, 40, 20));
    EXPECT_EQ(o->LocalTransform().map(QPointF(0, 0)), QPointF(60, 10));
}

// One object of every kind and every effect, with properties away from the defaults.
std::unique_ptr<TSceneObject> EveryKind() {
    // The round-trip test reaches objects by index, so the order they are added matters: the image
    // is the root's child 0, and the text and the rectangle are the image's children 0 and 1.
    auto root = std::make_unique<TBackgroundObject>();
    root->SetName("root");
    root->SetBounds(0, 0, 300, 200);
    // A 2x2 tile with one half-transparent pixel at (1,1); the test reads that pixel back through
    // the rectangle's stroke brush.
    auto tile = std::make_shared<TSceneBitmap>(2, 2, 0xFF808080u);
    tile->SetPixel(1, 1, 0x80FFFFFFu);
    root->SetFill(TSceneBrush::Bitmap(tile));

    auto* img = root->Add<TImageObject>();
    img->SetBitmap(TSceneBitmap(3, 2, 0xFF112233u));
    img->SetWrap(TContentWrap::Stretch);
    img->SetDesignOutline(0xFFFF0000u, 2);
    img->SetScale(0.75, 0.5);
    img->SetLocked(true);
    img->SetRotatable(false);

    auto* text = img->Add<TTextObject>();
    // The text holds a quote, a newline, a backslash and a tab, so the writer must escape them and
    // the reader must undo the escapes.
    text->SetText("Line \"one\"\nline\\two\tend");
    text->SetFontFamily("DejaVu Sans");
    text->SetFontSize(13.5);
    text->SetFontStyle(fsBold | fsItalic);
    text->SetAlign(TTextAlign::Far, TTextAlign::Near);
    text->SetWordWrap(false);
    text->SetFillColor(0xFFFF0000u);

    auto* rect = img->Add<TRectangleObject>();
    rect->SetBounds(5.25, -3, 200, 80);
    rect->SetCornerRadius(6);
    rect->SetStroke(TSceneBrush::Bitmap(tile, TBitmapWrap::Stretch));
    rect->SetStrokeDash(TStrokeDash::DashDotDot);
    rect->SetOpacity(0.3);
    rect->SetVisible(false);
    rect->SetHitTest(false);
    rect->SetDesignHide(true);
    rect->SetClipChildren(true);

    auto* ell = img->Add<TEllipseObject>();
    ell->SetFill(TSceneBrush::None());
    ell->SetStrokeThickness(5);
    auto* line = img->Add<TLineObject>();
    line->SetLineKind(TLineKind::Vertical);
    line->SetStrokeDash(TStrokeDash::Dot);
    auto* arrow = img->Add<TArrowObject>();
    arrow->SetEndCapSize(17);
    arrow->SetRotation(30);
    auto* path = img->Add<TPathObject>();
    path->SetPathData("M0,0 L10,0 C10,5 5,10 0,10 z");
    path->SetWrap(TContentWrap::Fit);
    auto* blur = img->Add<TBlurRectangleObject>();
    blur->SetSoftness(0.7);
    // A negative width gives a mirrored object, which must survive the round trip.
    img->Add<TBlurRoundRectObject>()->SetSize(-20, 10);
    auto* sel = root->Add<TSelectionObject>();
    sel->SetLine(0xFF00FF00u, 3);
    sel->SetShowHandles(false);
    sel->SetMinSize(12);
    auto* button = root->Add<TButtonObject>();
    button->SetText("Crop");
    button->SetEnabled(false);
    root->Add<TSceneObject>()->SetName("group");

    // Effects are added in this order, so after reading back, index 0 is the shadow, index 1 is
    // the disabled bevel and index 4 is the inner glow.
    auto* shadow = rect->Add<TShadowEffect>();
    shadow->SetDistance(7), shadow->SetDirection(135), shadow->SetSoftness(0.25);
    shadow->SetShadowOpacity(0.4), shadow->SetColor(0xFF0000FFu);
    auto* bevel = rect->Add<TBevelEffect>();
    bevel->SetDirection(10), bevel->SetSize(4), bevel->SetEnabled(false);
    rect->Add<TBlurEffect>()->SetSoftness(0.9);
    rect->Add<TGlowEffect>()->SetColor(0xFFFF0000u);
    auto* inner = rect->Add<TInnerGlowEffect>();
    inner->SetSoftness(0.2), inner->SetGlowOpacity(0.5);
    auto* refl = rect->Add<TReflectionEffect>();
    refl->SetReflectionOpacity(0.25), refl->SetLength(0.8), refl->SetOffset(2);
    return root;
}

TEST(SceneText, EveryKindAndEffectSurvivesTheRoundTrip) {
    auto root = EveryKind();
    const std::string text = root->ToText();
    // rfind with position 0 can only match at the start, so this checks that the text begins with
    // the header line.
    ASSERT_EQ(text.rfind("PixmoraScene 1\n", 0), 0u) << text;
    std::string err;
    auto back = TSceneObject::FromText(text, &err);
    ASSERT_TRUE(back) << err;
    // Writing the read-back tree must reproduce the text byte for byte.
    EXPECT_EQ(back->ToText(), text);

    // Spot checks that the reader set the values, not just wrote them back.
    auto* img = back->Child(0)->As<TImageObject>();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->Bitmap().Width(), 3);
    EXPECT_EQ(img->Bitmap().Pixel(2, 1), 0xFF112233u);
    EXPECT_EQ(img->ScaleY(), 0.5);
    auto* t = img->Child(0)->As<TTextObject>();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Text(), "Line \"one\"\nline\\two\tend");
    EXPECT_EQ(t->FontStyle(), unsigned(fsBold | fsItalic));
    auto* r = img->Child(1)->As<TRectangleObject>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->X(), 5.25);
    EXPECT_EQ(r->StrokeDash(), TStrokeDash::DashDotDot);
    ASSERT_TRUE(r->Stroke().bitmap);
    EXPECT_EQ(r->Stroke().bitmap->Pixel(1, 1), 0x80FFFFFFu);
    ASSERT_EQ(r->Effects().size(), 6u);
    EXPECT_EQ(r->Effects()[4]->Kind(), TSceneKind::InnerGlowEffect);
    EXPECT_FALSE(r->Effects()[1]->Enabled());
    EXPECT_EQ(r->Effects()[0]->As<TShadowEffect>()->Color(), 0xFF0000FFu);
}

TEST(SceneText, MalformedTextGivesAClearErrorNeverAnObject) {
    const std::string head = "PixmoraScene 1\n";
    struct Case {
        std::string text, expect;
    } cases[] = {
        {"", "header"},
        {"PixmoraScene 2\nGroup {\n}\n", "version 2"},
        {"Scene 1\n", "header"},
        {head + "Blob {\n}\n", "unknown object class 'Blob'"},
        {head + "Rectangle {\n  Size = 1\n}\n", "line 3: value missing"},
        {head + "Rectangle {\n  Size = 1 2 3\n}\n", "unexpected '3'"},
        {head + "Rectangle {\n  Size = 1 x\n}\n", "'x' is not a number"},
        {head + "Rectangle {\n  Size = nan 1\n}\n", "not a number"},
        {head + "Rectangle {\n  Opacity = 2\n}\n", "outside 0..1"},
        {head + "Rectangle {\n  Fill = solid red\n}\n", "not a colour"},
        {head + "Rectangle {\n  Fill = plaid\n}\n", "not one of none, solid, bitmap"},
        {head + "Rectangle {\n  Colour = #FF000000\n}\n", "unknown property 'Colour' of Rectangle"},
        {head + "Rectangle {\n  Name = \"open\n}\n", "unterminated string"},
        {head + "Rectangle {\n", "missing '}' of Rectangle"},
        {head + "Rectangle {\n}\n}\n", "line 4: text after the end"},
        {head + "Path {\n  PathData = \"M 1\"\n}\n", "bad PathData"},
        {head + "Image {\n  Bitmap = png:AAAA\n}\n", "not a readable PNG"},
        {head + "Image {\n  Bitmap = png:@@@@\n}\n", "not base64"},
        {head + "Text {\n  FontStyle = bold,wide\n}\n", "unknown font style 'wide'"},
        {head + "Rectangle {\n  Name \"x\"\n}\n", "expected 'Property = value'"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(TSceneObject::FromText(c.text, &err), nullptr) << c.text;
        EXPECT_NE(err.find(c.expect), std::string::npos) << c.text << " -> " << err;
    }
    // Deep nesting is refused instead of exhausting the stack.
    std::string deep = head;
    // This gives 200 Group openings and no closing braces. The error must be about depth, so the
    // reader has to stop on nesting before it reaches the end and reports missing braces.
    for (int i = 0; i < 200; ++i)
        deep += "Group {\n";
    std::string err;
    EXPECT_EQ(TSceneObject::FromText(deep, &err), nullptr);
    EXPECT_NE(err.find("nested too deeply"), std::string::npos) << err;
}

// A comment and a blank line before the header, indented lines and an empty body are all accepted;
// the ellipse then keeps its default solid fill.
TEST(SceneText, CommentsBlankLinesAndUnknownDefaultsAreFine) {
    auto o = TSceneObject::FromText("# saved by hand\n\nPixmoraScene 1\n  Ellipse {\n"
                                    "    # no properties at all\n  }\n");
    ASSERT_TRUE(o);
    EXPECT_EQ(o->Kind(), TSceneKind::Ellipse);
    EXPECT_EQ(o->As<TSceneShape>()->Fill(), TSceneBrush::Solid(0xFFE0E0E0u));
}

} // namespace
} // namespace pixmora

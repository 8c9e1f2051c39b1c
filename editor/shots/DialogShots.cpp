// Pictures of the editor's dialogs and of objects with each effect, for a person to
// look at. Runs only with PIXMORA_SHOT_DIR set (under a virtual X server).
#include "DialogTestSupport.h"
#include "EditorTestSupport.h"
#include "ObjectEffects.h"
#include "ObjectStyleRows.h"
#include "SceneShapes.h"
#include "TfrmChangeShape.h"
#include "TfrmChangeText.h"
#include "TfrmImageFrame.h"
#include "TfrmPicBackground.h"
#include "TfrmPicResize.h"
#include "TfrmShapeList.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QScreen>
#include <QTabWidget>

using namespace pixmora;

namespace {

// An empty result means the variable is unset, and each test then skips.
QString ShotDir() {
    return qEnvironmentVariable("PIXMORA_SHOT_DIR");
}

void Save(QWidget& w, const QString& name) {
    // The pause lets pending paints finish; grab renders the widget itself, not the screen, into
    // dialogs-<name>.png.
    QTest::qWait(300);
    w.grab().save(QDir(ShotDir()).filePath("dialogs-" + name + ".png"));
}

// adjustSize runs after show so that the shown contents set the size. hide lets the same dialog be
// shown again for a second shot.
void ShowAndSave(QDialog& d, const QString& name) {
    d.show();
    d.adjustSize();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
    Save(d, name);
    d.hide();
}

// A calm landscape-like picture: sky gradient, sun, two hills.
TSceneBitmap Landscape(int w, int h) {
    // The image is not cleared, because the sky fill covers every pixel. The gradient goes from
    // blue at the top to warm at 70 % of the height and stays warm below that.
    QImage img(w, h, QImage::Format_ARGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(0x4A, 0x8F, 0xD8));
    sky.setColorAt(0.7, QColor(0xF6, 0xC9, 0x8E));
    p.fillRect(img.rect(), sky);
    // The sun sits at 72 % across and 38 % down, with a radius of 16 % of the height, and fades to
    // fully transparent at its rim.
    QRadialGradient sun(w * 0.72, h * 0.38, h * 0.16);
    sun.setColorAt(0, QColor(255, 244, 200));
    sun.setColorAt(1, QColor(255, 214, 140, 0));
    p.fillRect(img.rect(), sun);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3E, 0x6B, 0x48));
    // The hill centres lie below the bottom edge, so only their tops show. At 3000 × 2000, this
    // hill is centred at (750, 2100) with radii 1650 × 760, so its top is at y 1340.
    p.drawEllipse(QPointF(w * 0.25, h * 1.05), w * 0.55, h * 0.38);
    p.setBrush(QColor(0x2F, 0x57, 0x3A));
    p.drawEllipse(QPointF(w * 0.85, h * 1.1), w * 0.5, h * 0.34);
    p.end();
    TSceneBitmap b;
    b.AssignImage(img);
    return b;
}

} // namespace

TEST(DialogShots, Dialogs) {
    if (ShotDir().isEmpty()) GTEST_SKIP();
    // A large picture, so that the resize dialog shows its handling of a big photo.
    const TSceneBitmap photo = Landscape(3000, 2000);
    {
        TfrmPicResize d;
        d.SetPicture(photo);
        ShowAndSave(d, "resize-large");
        // The second shot shows the same dialog after switching it into crop mode.
        d.ToggleCrop();
        ShowAndSave(d, "resize-crop");
    }
    {
        TfrmImageFrame d;
        TBitmap32 src;
        // The frame dialog takes a TBitmap32, so the scene bitmap is copied into one first.
        Landscape(400, 260).AssignTo(src);
        d.SetSource(src);
        ShowAndSave(d, "frame");
    }
    {
        TfrmPicBackground d;
        d.SetFill(TfrmPicBackground::fkColor);
        ShowAndSave(d, "background");
    }
    {
        TTextObject text;
        text.SetText("Summer evening\nat the lake");
        text.SetFontSize(24);
        text.SetFontStyle(fsBold);
        text.SetFillColor(0xFFE8502E);
        TfrmChangeText d;
        d.SetTextObject(&text);
        d.FillFonts();
        ShowAndSave(d, "change-text");
    }
    {
        TRectangleObject rect;
        rect.SetSize(220, 140);
        rect.SetStrokeThickness(4);
        rect.SetStrokeColor(0xFF1E5AA8);
        rect.SetFillColor(0xCCFFFFFF);
        rect.SetStrokeDash(TStrokeDash::Dash);
        SetEffectEnabled(rect, TEffectKind::Shadow, true);
        SetEffectEnabled(rect, TEffectKind::InnerGlow, true);
        TfrmChangeShape d;
        d.SetShape(&rect);
        ShowAndSave(d, "shape-basic");
        // Page 1 of the tab widget holds the effects; it is shot after the first page.
        d.findChild<QTabWidget*>("pages")->setCurrentIndex(1);
        ShowAndSave(d, "shape-effects");
    }
    {
        TfrmShapeList d;
        d.Choose(12);
        ShowAndSave(d, "shape-list");
    }
}

// Six objects, each with one effect, in the editor; one selected so the rows show it.
TEST(DialogShots, Effects) {
    if (ShotDir().isEmpty()) GTEST_SKIP();
    TfrmPicDesigner w;
    w.Prompts().query = [](QWidget*, const std::string&) { return true; };
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.LoadDocument(Landscape(760, 470), true);
    // The names must follow the order of kEffectKinds, because object i gets kEffectKinds[i] and
    // its file is named names[i].
    const char* names[] = {"shadow", "bevel", "blur", "glow", "inner-glow", "reflection"};
    std::vector<TSceneObject*> objs;
    for (int i = 0; i < 6; ++i) {
        // Three objects per row, 240 apart, in rows 210 apart; for example, i = 4 lands at (280,
        // 250).
        const double x = 40 + (i % 3) * 240, y = 40 + (i / 3) * 210;
        TSceneObject* o = nullptr;
        // The glow slot uses a text object and the reflection slot uses a round pop; all the other
        // slots use rounded rectangles.
        if (i == 3) {
            w.AddObject("ActAddText");
            auto* t = static_cast<TTextObject*>(w.Selected());
            t->SetText("Glow");
            t->SetFontSize(40);
            t->SetFillColor(0xFFFFFFFF);
            o = t;
        } else if (i == 5) {
            w.AddObject("ActAddRoundPop");
            o = w.Selected();
            o->SetSize(180, 110);
        } else {
            w.AddObject("ActAddRect");
            auto* r = static_cast<TRectangleObject*>(w.Selected());
            r->SetCornerRadius(18);
            r->SetStrokeThickness(3);
            r->SetStrokeColor(0xFFFFFFFF);
            const TColor32 fills[] = {0xFFE8502E, 0xFF2E86DE, 0xFF10AC84, 0, 0xFF5F27CD, 0};
            r->SetFillColor(fills[i]);
            o = r;
        }
        o->SetPosition(x, y);
        // The round pop keeps its 180 × 110 size set above; every other object is made 180 × 120.
        if (i != 5) o->SetSize(180, 120);
        SetEffectEnabled(*o, kEffectKinds[std::size_t(i)], true);
        objs.push_back(o);
    }
    // Selects the second object, so the effect rows in the window show its bevel.
    w.Select(objs[1]);
    QTest::qWait(800);
    // From the screen, as the user sees it (a widget grab paints through an offset).
    const QRect g = w.frameGeometry();
    w.screen()
        ->grabWindow(0, g.x(), g.y(), g.width(), g.height())
        .save(QDir(ShotDir()).filePath("effects-editor.png"));
    w.grab().save(QDir(ShotDir()).filePath("effects-editor-widgetgrab.png"));
    // Renders the canvas flat, with objects and effects drawn into one bitmap, for the crops
    // below.
    const TSceneBitmap flat = w.RenderCanvas(true);
    for (int i = 0; i < 6; ++i) {
        // The bounds are widened by 30 pixels on each side and 80 below, to keep effects that
        // spread past the object. For an object at (40, 40) sized 180 × 120, the crop is 240 × 230
        // from (10, 10).
        const QRect r = objs[std::size_t(i)]->BoundsInParent().toRect().adjusted(-30, -30, 30, 80);
        flat.Image().copy(r).save(QDir(ShotDir()).filePath(QString("effect-%1.png").arg(names[i])));
    }
}

/*
 * Tests how the object style rows and the effect factory behave. The rows show the selected
 * object's stroke, fill, dash, opacity, rotation and effects, and the tests check which controls
 * each kind of selection enables. They also check that selecting only reads an object's style and
 * that moving a control writes into the selected object. The StyleRows fixture finds the rows by
 * object name inside the editor window `w_`. Its `On` helper counts a control as usable only when
 * the window is enabled too.
 */
#include "ObjectStyleRows.h"
#include "DialogTestSupport.h"
#include "EditorTestSupport.h"
#include "Language.h"
#include "ObjectEffects.h"
#include "SceneEffects.h"
#include "SceneObjects.h"
#include "SceneShapes.h"
#include "StyleWidgets.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QSlider>

using namespace pixmora;
using namespace pixmora::test;

// Each factory-made effect has to carry these values, because the effect boxes add effects through
// `NewEffect` and the new effect's look comes straight from them.
TEST(ObjectEffects, NewEffectsStartWithTheirDefaults) {
    auto shadow = NewEffect(TEffectKind::Shadow);
    auto* s = shadow->As<TShadowEffect>();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Distance(), 3);
    EXPECT_EQ(s->Direction(), 45);
    EXPECT_DOUBLE_EQ(s->Softness(), 0.3);
    EXPECT_DOUBLE_EQ(s->ShadowOpacity(), 0.6);
    EXPECT_EQ(s->Color(), 0xFF000000u);
    auto bevel = NewEffect(TEffectKind::Bevel);
    EXPECT_EQ(bevel->As<TBevelEffect>()->Direction(), 45);
    EXPECT_EQ(bevel->As<TBevelEffect>()->Size(), 10);
    EXPECT_DOUBLE_EQ(NewEffect(TEffectKind::Blur)->As<TBlurEffect>()->Softness(), 0.3);
    // Glow and inner glow share the `TGlowEffect` type and its softness and opacity. They differ
    // only in scene kind and colour, so one loop checks both.
    struct GlowCase {
        TEffectKind kind;
        TSceneKind sceneKind;
        TColor32 color;
    };
    for (auto c : {GlowCase{TEffectKind::Glow, TSceneKind::GlowEffect, 0xFFFF0000u},
                   GlowCase{TEffectKind::InnerGlow, TSceneKind::InnerGlowEffect, 0xFFFFD700u}}) {
        auto e = NewEffect(c.kind);
        EXPECT_EQ(e->Kind(), c.sceneKind);
        auto* g = e->As<TGlowEffect>();
        EXPECT_DOUBLE_EQ(g->Softness(), 0.4);
        EXPECT_DOUBLE_EQ(g->GlowOpacity(), 0.9);
        EXPECT_EQ(g->Color(), c.color);
    }
    auto reflection = NewEffect(TEffectKind::Reflection);
    auto* r = reflection->As<TReflectionEffect>();
    EXPECT_DOUBLE_EQ(r->ReflectionOpacity(), 0.5);
    EXPECT_DOUBLE_EQ(r->Length(), 0.5);
    EXPECT_DOUBLE_EQ(r->Offset(), 0);
    // `EffectKindOf` has to give back the kind that built each effect, and every new effect starts
    // enabled. A ticked box therefore shows its effect at once.
    for (TEffectKind k : kEffectKinds) {
        EXPECT_EQ(EffectKindOf(*NewEffect(k)), k);
        EXPECT_TRUE(NewEffect(k)->Enabled());
    }
}

class StyleRows : public EditorTest {
protected:
    // Looks the rows up by their object name "objectStyleRows", so renaming that widget breaks
    // every test in this fixture.
    TObjectStyleRows& Rows() {
        auto* rows = w_->findChild<TObjectStyleRows*>("objectStyleRows");
        EXPECT_TRUE(rows);
        return *rows;
    }
    QWidget* Row() { return w_->PropertyRow(); }
    // Enabled as the user sees it (the whole property row may be off).
    static bool On(QWidget* w) { return w->isEnabledTo(w->window()) && w->window()->isEnabled(); }
};

TEST_F(StyleRows, RowsAreShownWithTheirControlsAndCaptions) {
    TObjectStyleRows& rows = Rows();
    EXPECT_TRUE(w_->PropertyRow()->isVisible());
    EXPECT_TRUE(w_->EffectRow()->isVisible());
    EXPECT_EQ(w_->findChild<QWidget*>("vgToolbar")->height(), 90);
    struct Range {
        QSlider* bar;
        int lo, hi, start;
    };
    // A fresh window before any selection: the start values.
    TfrmPicDesigner fresh;
    auto& r0 = *fresh.findChild<TObjectStyleRows*>("objectStyleRows");
    for (auto c : {Range{r0.TrackThickness(), 1, 20, 2}, Range{r0.TrackOpacity(), 1, 10, 2},
                   Range{r0.TrackRotate(), 0, 360, 2}}) {
        EXPECT_EQ(c.bar->minimum(), c.lo) << c.bar->objectName().toStdString();
        EXPECT_EQ(c.bar->maximum(), c.hi);
        EXPECT_EQ(c.bar->value(), c.start);
    }
    EXPECT_EQ(r0.StrokeColor()->Color(), 0xFFFFFFFFu);
    EXPECT_EQ(r0.FillColor()->Color(), 0xFFFFFFFFu);
    // The dash list has five entries and no entry chosen until an object is selected.
    EXPECT_EQ(r0.Dash()->count(), 5);
    EXPECT_EQ(r0.Dash()->currentIndex(), -1);
    // Captions come from the language table, so the expected text is compared with its constants
    // and not with literals.
    EXPECT_EQ(rows.EffectBox(TEffectKind::Shadow)->text().toStdString(), lang::STR_SHADOW);
    EXPECT_EQ(rows.EffectBox(TEffectKind::InnerGlow)->text().toStdString(),
              lang::CHK_INTERGLOW_EFFECT);
}

// Which controls each kind of selection leaves usable.
TEST_F(StyleRows, EnabledControlsFollowTheSelection) {
    TObjectStyleRows& rows = Rows();
    auto boxesOn = [&] {
        int on = 0;
        for (TEffectKind k : kEffectKinds)
            on += On(rows.EffectBox(k));
        return on;
    };

    // The canvas image takes only opacity: no effects, rotation, fill, stroke or dash.
    w_->Select(w_->RootImage());
    EXPECT_EQ(boxesOn(), 0);
    EXPECT_FALSE(On(rows.TrackRotate()));
    EXPECT_FALSE(On(rows.FillColor()));
    EXPECT_FALSE(On(rows.TrackThickness()));
    EXPECT_FALSE(On(rows.StrokeColor()));
    EXPECT_FALSE(On(rows.Dash()));
    EXPECT_TRUE(On(rows.TrackOpacity()));

    // A text object has fill, rotation and all six effect boxes, but no stroke controls.
    w_->AddObject("ActAddText");
    auto* text = static_cast<TTextObject*>(w_->Selected());
    EXPECT_EQ(rows.FillColor()->Color(), text->Fill().color);
    EXPECT_TRUE(On(rows.FillColor()));
    EXPECT_FALSE(On(rows.TrackThickness()));
    EXPECT_FALSE(On(rows.StrokeColor()));
    EXPECT_FALSE(On(rows.Dash()));
    EXPECT_EQ(boxesOn(), 6);
    EXPECT_TRUE(On(rows.TrackRotate()));

    w_->AddObject("ActAddLine");
    auto* line = static_cast<TLineObject*>(w_->Selected());
    // These values are set on the object directly, so the bars only show them after the reselect
    // at `Select(line)`.
    line->SetStrokeDash(TStrokeDash::Dot);
    line->SetStrokeThickness(7);
    line->SetOpacity(0.3);
    line->SetRotation(45);
    w_->Select(nullptr);
    // With nothing selected the whole property row is disabled, so even the opacity bar reads as
    // off.
    EXPECT_FALSE(On(rows.TrackOpacity())); // nothing selected: the row is off
    EXPECT_EQ(boxesOn(), 0);
    w_->Select(line);
    // The opacity 0.3 shows as bar value 3, and the dot dash shows as list index 2.
    EXPECT_EQ(rows.Dash()->currentIndex(), 2);
    EXPECT_EQ(rows.TrackThickness()->value(), 7);
    EXPECT_EQ(rows.TrackOpacity()->value(), 3);
    EXPECT_EQ(rows.TrackRotate()->value(), 45);
    EXPECT_TRUE(On(rows.TrackThickness()));
    EXPECT_TRUE(On(rows.StrokeColor()));
    EXPECT_TRUE(On(rows.Dash()));

    // The designer root counts like no selection: the row stays off.
    w_->Select(w_->DesignerRoot());
    EXPECT_FALSE(On(rows.TrackOpacity()));
    EXPECT_EQ(boxesOn(), 0);
}

// Selecting objects only shows their style: nothing is written into any object, even
// when every control has to move.
TEST_F(StyleRows, SynchronisingNeverWritesBack) {
    TObjectStyleRows& rows = Rows();
    w_->AddObject("ActAddRect");
    auto* a = static_cast<TRectangleObject*>(w_->Selected());
    a->SetStrokeThickness(13);
    a->SetStrokeDash(TStrokeDash::DashDot);
    a->SetOpacity(0.5);
    a->SetRotation(100);
    a->SetFillColor(0x80123456);
    // A disabled glow must show as an unticked box, as the check after the loop shows.
    a->Add<TGlowEffect>()->SetEnabled(false);
    w_->AddObject("ActAddCircle");
    auto* b = static_cast<TEllipseObject*>(w_->Selected());
    b->Add<TShadowEffect>();
    // The text form of each object is its full state. Comparing it before and after the selection
    // loop catches any write-back.
    const std::string textA = a->ToText(), textB = b->ToText();
    // Ending on `a` again after `b` and the root image makes every control move twice. That
    // includes the dash, thickness and fill that the root image turns off.
    for (TSceneObject* s :
         {static_cast<TSceneObject*>(a), static_cast<TSceneObject*>(b),
          static_cast<TSceneObject*>(w_->RootImage()), static_cast<TSceneObject*>(a)}) {
        w_->Select(s);
        // `Busy()` must be false again after each `Select` returns.
        EXPECT_FALSE(rows.Busy());
    }
    EXPECT_EQ(a->ToText(), textA);
    EXPECT_EQ(b->ToText(), textB);
    EXPECT_EQ(w_->RootImage()->Opacity(), 1.0);
    // The root image still holds just the two added objects.
    EXPECT_EQ(w_->RootImage()->ChildCount(), 2);
    EXPECT_FALSE(rows.EffectBox(TEffectKind::Glow)->isChecked()); // disabled glow
    w_->Select(b);
    EXPECT_TRUE(rows.EffectBox(TEffectKind::Shadow)->isChecked());
    EXPECT_FALSE(rows.EffectBox(TEffectKind::Glow)->isChecked());
}

TEST_F(StyleRows, PropertyChangesGoIntoTheSelectedObject) {
    TObjectStyleRows& rows = Rows();
    w_->AddObject("ActAddRect");
    auto* rect = static_cast<TRectangleObject*>(w_->Selected());
    rows.TrackThickness()->setValue(11);
    EXPECT_EQ(rect->StrokeThickness(), 11);
    // The bar clamps 50 to its maximum of 20 before it writes, so the object gets 20.
    rows.TrackThickness()->setValue(50); // the bar's range holds
    EXPECT_EQ(rect->StrokeThickness(), 20);
    rows.StrokeColor()->ChooseColor(0x8000FF00);
    EXPECT_EQ(rect->Stroke().color, 0x8000FF00u);
    // Choosing a colour for a fill with no brush also switches the brush to solid.
    rect->SetFill(TSceneBrush::None());
    rows.FillColor()->ChooseColor(0xFF0000FF);
    EXPECT_EQ(rect->Fill().style, TBrushStyle::Solid);
    EXPECT_EQ(rect->Fill().color, 0xFF0000FFu);
    rows.Dash()->setCurrentIndex(4);
    EXPECT_EQ(rect->StrokeDash(), TStrokeDash::DashDotDot);
    // The opacity bar's minimum is 1, so the lowest opacity the rows can set is 0.1.
    rows.TrackOpacity()->setValue(0); // cannot reach 0
    EXPECT_EQ(rows.TrackOpacity()->value(), 1);
    EXPECT_DOUBLE_EQ(rect->Opacity(), 0.1);
    rows.TrackRotate()->setValue(270);
    EXPECT_EQ(rect->Rotation(), 270);

    // The canvas image takes opacity (and renders translucent) but never turns.
    w_->Select(w_->RootImage());
    rows.TrackOpacity()->setValue(6);
    EXPECT_DOUBLE_EQ(w_->RootImage()->Opacity(), 0.6);
    rows.TrackRotate()->setValue(90);
    // The rotation bar moves, but the root image's rotation stays 0.
    EXPECT_EQ(w_->RootImage()->Rotation(), 0);
    // An image object turns but has no stroke or fill.
    log_.openAnswers.push_back(WritePicture("small.png", Picture(20, 10)));
    w_->AddImage();
    TSceneObject* image = w_->Selected();
    ASSERT_EQ(image->Kind(), TSceneKind::Image);
    rows.TrackRotate()->setValue(30);
    EXPECT_EQ(image->Rotation(), 30);
}

// The colour buttons open the system colour chooser with its alpha channel.
TEST_F(StyleRows, ColourButtonOpensTheColourChooserWithAlpha) {
    TObjectStyleRows& rows = Rows();
    w_->AddObject("ActAddCircle");
    auto* ellipse = static_cast<TEllipseObject*>(w_->Selected());
    bool alpha = false;
    // `WhenModal` runs the handler when the colour dialog opens. QColor(10, 20, 30, 40) packs as
    // alpha 0x28, red 0x0A, green 0x14, blue 0x1E, which gives 0x280A141E.
    WhenModal<QColorDialog>([&](QColorDialog& d) {
        alpha = d.testOption(QColorDialog::ShowAlphaChannel);
        d.setCurrentColor(QColor(10, 20, 30, 40));
        d.accept();
    });
    rows.StrokeColor()->click();
    EXPECT_TRUE(alpha);
    EXPECT_EQ(ellipse->Stroke().color, 0x280A141Eu);
    EXPECT_EQ(rows.StrokeColor()->Color(), 0x280A141Eu);

    WhenModal<QColorDialog>([](QColorDialog& d) { d.reject(); });
    rows.FillColor()->click();
    // After Reject, the fill stays at the value it had before the click.
    EXPECT_EQ(ellipse->Fill().color, 0x00FFFFFFu); // cancelled: unchanged
}

TEST_F(StyleRows, EffectBoxesAddOneEffectOfEachKind) {
    TObjectStyleRows& rows = Rows();
    w_->AddObject("ActAddRect");
    TSceneObject* s = w_->Selected();
    QCheckBox* glow = rows.EffectBox(TEffectKind::Glow);
    // Ticking, unticking and reticking leaves a single glow, and it is enabled. The box reuses the
    // effect it made instead of adding another.
    glow->setChecked(true);
    glow->setChecked(false);
    glow->setChecked(true);
    ASSERT_EQ(s->Effects().size(), 1u);
    EXPECT_EQ(s->Effects()[0]->Kind(), TSceneKind::GlowEffect);
    EXPECT_TRUE(s->Effects()[0]->Enabled());
    EXPECT_EQ(s->Effects()[0]->As<TGlowEffect>()->Color(), 0xFFFF0000u);

    rows.EffectBox(TEffectKind::InnerGlow)->setChecked(true);
    ASSERT_EQ(s->Effects().size(), 2u);
    EXPECT_EQ(s->Effects()[1]->Kind(), TSceneKind::InnerGlowEffect);
    // Adding a second kind leaves the effects already on the object as they were.
    EXPECT_TRUE(s->Effects()[0]->Enabled()); // the glow is untouched

    // Unticking a box of an object without that effect adds a disabled one.
    w_->AddObject("ActAddCircle");
    TSceneObject* c = w_->Selected();
    rows.EffectBox(TEffectKind::Reflection)->setChecked(true);
    w_->Select(c); // re-synchronised: the box shows the effect
    EXPECT_TRUE(rows.EffectBox(TEffectKind::Reflection)->isChecked());
    // `DeleteChildren` removes the circle's reflection, yet the box still shows ticked from the
    // last synchronising.
    c->DeleteChildren();
    // Unticking now finds no reflection, so one is created and then disabled. The object ends with
    // exactly one disabled effect.
    rows.EffectBox(TEffectKind::Reflection)->setChecked(false);
    ASSERT_EQ(c->Effects().size(), 1u);
    EXPECT_FALSE(c->Effects()[0]->Enabled());

    // Nothing selected: a box changes nothing.
    w_->Select(nullptr);
    // Selecting nothing disables the boxes, so Blur is enabled by hand to show that even a working
    // box then writes into neither object.
    rows.EffectBox(TEffectKind::Blur)->setEnabled(true);
    rows.EffectBox(TEffectKind::Blur)->setChecked(true);
    EXPECT_EQ(c->Effects().size(), 1u);
    EXPECT_EQ(s->Effects().size(), 2u);
}

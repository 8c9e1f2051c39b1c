/*
 * Tests the shape properties dialog against a styled rectangle: filling its controls without
 * touching the shape, pushing each edited control straight into the shape with clamping, and
 * turning effects on and off through per-kind check boxes. The dialog must be bound with SetShape
 * before its controls mean anything. After that, every control change writes into the bound shape
 * at once. The editor test queues a callback with WhenModal and then opens the dialog with a
 * design double-click. The callback edits the shape while the dialog is shown, then presses OK or
 * Cancel.
 */
#include "TfrmChangeShape.h"
#include "DialogTestSupport.h"
#include "EditorDialogRunners.h"
#include "EditorTestSupport.h"
#include "Language.h"
#include "SceneEffects.h"
#include "SceneShapes.h"
#include "StyleWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

using namespace pixmora;
using namespace pixmora::test;

namespace {

// Records a non-fatal failure carrying the widget name when the lookup misses, and still returns
// the pointer, null included.
template <class T> T* Find(QWidget& w, const char* name) {
    auto* c = w.findChild<T*>(name);
    EXPECT_TRUE(c) << name;
    return c;
}

// Every basic property the dialog shows is set away from its default. The effects are added in a
// fixed order, an enabled inner glow first and a disabled shadow second, and the effect tests
// index them by that position.
std::unique_ptr<TRectangleObject> StyledRect() {
    auto r = std::make_unique<TRectangleObject>();
    // The negative height lets the tests check that the dialog shows 60 and that edits keep the
    // sign.
    r->SetSize(120, -60); // mirrored vertically
    r->SetStrokeThickness(4);
    r->SetStrokeColor(0xFF112233);
    r->SetFillColor(0x80445566);
    r->SetStrokeDash(TStrokeDash::Dot);
    r->SetOpacity(0.7);
    auto* inner = r->Add<TInnerGlowEffect>();
    inner->SetColor(0xFF00AA00);
    auto* shadow = r->Add<TShadowEffect>();
    shadow->SetColor(0xFF0000AA);
    // A shadow that exists but is disabled checks that the shadow box follows the enabled flag,
    // not the mere presence of the effect.
    shadow->SetEnabled(false);
    return r;
}

} // namespace

TEST(ChangeShape, FillsFromTheShapeWithoutWritingBack) {
    auto rect = StyledRect();
    const std::string before = rect->ToText();
    TfrmChangeShape dlg;
    EXPECT_EQ(dlg.windowTitle().toStdString(), lang::BTN_PROPERTY);
    auto* pages = Find<QTabWidget>(dlg, "pages");
    EXPECT_EQ(pages->tabText(0).toStdString(), lang::STR_BASIC_PROPERTY);
    EXPECT_EQ(pages->tabText(1).toStdString(), lang::STR_EFFTECT);
    // Before any shape is bound, the effect colour boxes hold the dialog's own defaults. The glow
    // default reappears later as the colour of a newly added glow.
    EXPECT_EQ(Find<TColorButton>(dlg, "ShadowColor")->Color(), 0xFF5F5E5Eu);
    EXPECT_EQ(Find<TColorButton>(dlg, "GlowColor")->Color(), 0xFFC81616u);
    EXPECT_EQ(Find<TColorButton>(dlg, "InterGlowColor")->Color(), 0xFF0990D6u);
    // Leaving the effect page selected lets the next step show that SetShape resets the page.
    pages->setCurrentIndex(1);

    dlg.SetShape(rect.get());
    // ToText serialises the whole shape, so unchanged text proves that filling the controls wrote
    // nothing back.
    EXPECT_EQ(rect->ToText(), before);
    EXPECT_EQ(pages->currentIndex(), 0); // always opens on the first page
    EXPECT_EQ(Find<QSpinBox>(dlg, "edtStrokeThickNess")->value(), 4);
    EXPECT_EQ(Find<TColorButton>(dlg, "edtStrokeColor")->Color(), 0xFF112233u);
    EXPECT_EQ(Find<TColorButton>(dlg, "edtFillColor")->Color(), 0x80445566u);
    // The Dot dash maps to combo index 2; the next test shows that index 1 maps to Dash.
    EXPECT_EQ(Find<QComboBox>(dlg, "cmbStrokeDash")->currentIndex(), 2);
    EXPECT_DOUBLE_EQ(Find<QDoubleSpinBox>(dlg, "edtOpacity")->value(), 0.7);
    EXPECT_EQ(Find<QSpinBox>(dlg, "edtWidth")->value(), 120);
    EXPECT_EQ(Find<QSpinBox>(dlg, "edtHeight")->value(), 60);
    EXPECT_FALSE(dlg.EffectBox(TEffectKind::Shadow)->isChecked()); // a disabled shadow
    EXPECT_TRUE(dlg.EffectBox(TEffectKind::InnerGlow)->isChecked());
    // The shape has no glow effect, so its box is unchecked.
    EXPECT_FALSE(dlg.EffectBox(TEffectKind::Glow)->isChecked());
    EXPECT_EQ(Find<TColorButton>(dlg, "ShadowColor")->Color(), 0xFF0000AAu);
    EXPECT_EQ(Find<TColorButton>(dlg, "InterGlowColor")->Color(), 0xFF00AA00u);
}

TEST(ChangeShape, BasicChangesClampAndGoIntoTheShape) {
    auto rect = StyledRect();
    TfrmChangeShape dlg;
    dlg.SetShape(rect.get());
    struct Case {
        const char* name;
        int typed, kept;
    };
    // The cases run in order on one shape, so the shape ends with the last accepted value of each
    // box. Thickness is clamped to 1..20 and width to 8..2048, leaving thickness 20, width 2048
    // and height 90.
    for (auto c :
         {Case{"edtStrokeThickNess", 0, 1}, Case{"edtStrokeThickNess", 25, 20},
          Case{"edtWidth", 3, 8}, Case{"edtWidth", 5000, 2048}, Case{"edtHeight", 90, 90}}) {
        auto* box = Find<QSpinBox>(dlg, c.name);
        box->setValue(c.typed);
        EXPECT_EQ(box->value(), c.kept) << c.name;
    }
    EXPECT_EQ(rect->StrokeThickness(), 20);
    EXPECT_EQ(rect->Width(), 2048);
    EXPECT_EQ(rect->Height(), -90); // stays mirrored
    auto* opacity = Find<QDoubleSpinBox>(dlg, "edtOpacity");
    // Opacity is kept within 0.1..1: 0 gives 0.1 and 2 gives 1.0.
    opacity->setValue(0);
    EXPECT_DOUBLE_EQ(rect->Opacity(), 0.1);
    opacity->setValue(2);
    EXPECT_DOUBLE_EQ(rect->Opacity(), 1.0);
    Find<QComboBox>(dlg, "cmbStrokeDash")->setCurrentIndex(1);
    EXPECT_EQ(rect->StrokeDash(), TStrokeDash::Dash);
    Find<TColorButton>(dlg, "edtStrokeColor")->ChooseColor(0xFFABCDEF);
    EXPECT_EQ(rect->Stroke().color, 0xFFABCDEFu);
    // Removing the fill first shows that choosing a fill colour also turns the brush back to
    // solid, not only its colour.
    rect->SetFill(TSceneBrush::None());
    Find<TColorButton>(dlg, "edtFillColor")->ChooseColor(0x40FF0000);
    EXPECT_EQ(rect->Fill().style, TBrushStyle::Solid);
    EXPECT_EQ(rect->Fill().color, 0x40FF0000u);
}

// Effect boxes reuse the first effect of their kind; the colour boxes colour it.
TEST(ChangeShape, EffectBoxesAndColours) {
    auto rect = StyledRect();
    TfrmChangeShape dlg;
    dlg.SetShape(rect.get());
    // With no glow on the shape, checking the box appends a new, enabled glow at index 2. It gets
    // the glow colour box's default colour and a softness of 0.4.
    dlg.EffectBox(TEffectKind::Glow)->setChecked(true);
    auto effects = rect->Effects();
    ASSERT_EQ(effects.size(), 3u);
    EXPECT_EQ(effects[0]->Kind(), TSceneKind::InnerGlowEffect);
    EXPECT_EQ(effects[0]->As<TGlowEffect>()->Color(), 0xFF00AA00u); // unchanged
    EXPECT_EQ(effects[2]->Kind(), TSceneKind::GlowEffect);
    EXPECT_TRUE(effects[2]->Enabled());
    EXPECT_EQ(effects[2]->As<TGlowEffect>()->Color(), 0xFFC81616u); // the glow colour box
    EXPECT_DOUBLE_EQ(effects[2]->As<TGlowEffect>()->Softness(), 0.4);

    // The existing disabled shadow at index 1 is re-enabled rather than a second one added. The
    // later count of four, after one bevel, bears this out.
    dlg.EffectBox(TEffectKind::Shadow)->setChecked(true);
    EXPECT_TRUE(effects[1]->Enabled());
    // Choosing a colour in the shadow box recolours the live effect at once.
    Find<TColorButton>(dlg, "ShadowColor")->ChooseColor(0xFF777777);
    EXPECT_EQ(effects[1]->As<TShadowEffect>()->Color(), 0xFF777777u);
    // Checking and then unchecking Bevel adds a bevel effect and afterwards only disables it, so
    // it stays as the fourth effect.
    dlg.EffectBox(TEffectKind::Bevel)->setChecked(true);
    dlg.EffectBox(TEffectKind::Bevel)->setChecked(false);
    ASSERT_EQ(rect->Effects().size(), 4u);
    EXPECT_FALSE(rect->Effects()[3]->Enabled());
    EXPECT_EQ(rect->Effects()[3]->Kind(), TSceneKind::BevelEffect);
}

// Through the editor: one dialog for the editor's life; Cancel gives the shape back
// exactly; OK keeps the changes; the status text counts the effects.
TEST_F(EditorTest, ShapeDialogCancelRestoresOkKeeps) {
    w_->AddObject("ActAddRect");
    auto* rect = static_cast<TRectangleObject*>(w_->Selected());
    // The blur effect and the corner radius give Cancel state to restore beyond the dialog's
    // controls.
    rect->Add<TBlurEffect>();
    rect->SetCornerRadius(7.5);
    const std::string before = rect->ToText();
    // Queues a callback that runs once the modal dialog is up. It changes the shape both directly
    // and through controls, then presses the named button. The double-click on the design is what
    // opens the dialog.
    auto edit = [&](const char* button, TColor32 shadowColour) {
        WhenModal<TfrmChangeShape>([=](TfrmChangeShape& d) {
            // Any property comes back, not only what the dialog shows.
            rect->SetCornerRadius(30);
            rect->SetRotation(45);
            d.findChild<QSpinBox*>("edtStrokeThickNess")->setValue(9);
            d.findChild<QSpinBox*>("edtWidth")->setValue(300);
            d.findChild<TColorButton*>("ShadowColor")->SetColor(shadowColour);
            // The shadow box is checked after its colour is set, so the new shadow takes that
            // colour.
            d.EffectBox(TEffectKind::Shadow)->setChecked(true);
            // Unchecking Blur disables the existing blur rather than removing it, as the effect
            // checks after OK show.
            d.EffectBox(TEffectKind::Blur)->setChecked(false);
            d.findChild<QPushButton*>(button)->click();
        });
        w_->Scene()->onDesignDoubleClick(*rect);
    };
    edit("btnCancel", 0xFF101010);
    rect = static_cast<TRectangleObject*>(w_->Selected()); // the copy took its place
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->ToText(), before);
    EXPECT_EQ(rect->CornerRadius(), 7.5);
    ASSERT_EQ(rect->Effects().size(), 1u);
    EXPECT_TRUE(rect->Effects()[0]->Enabled());
    // The status label shows the effect count, here 1 for the blur alone.
    EXPECT_EQ(w_->findChild<QLabel*>("txtInfo")->text(), "1");

    // The dialog's address is kept to prove that the next opening reuses the same instance.
    TfrmChangeShape* first = &ShapeDialogOf(*w_);
    edit("btnOK", 0xFF202020);
    EXPECT_EQ(&ShapeDialogOf(*w_), first);
    EXPECT_EQ(rect->StrokeThickness(), 9);
    EXPECT_EQ(rect->Width(), 300);
    ASSERT_EQ(rect->Effects().size(), 2u);
    // The blur stays first, now disabled; the shadow added second carries the colour set in the
    // callback.
    EXPECT_FALSE(rect->Effects()[0]->Enabled());
    EXPECT_EQ(rect->Effects()[1]->As<TShadowEffect>()->Color(), 0xFF202020u);
    EXPECT_EQ(w_->findChild<QLabel*>("txtInfo")->text(), "2");
    // The colour box kept its colour for the next use.
    EXPECT_EQ(first->findChild<TColorButton*>("ShadowColor")->Color(), 0xFF202020u);
}

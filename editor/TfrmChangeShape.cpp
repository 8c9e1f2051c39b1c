/*
 * Modal properties dialog for one scene shape. A basic page holds stroke, fill, opacity and size
 * controls, and an effect page holds on/off boxes plus colours for shadow, glow and inner glow.
 * Every control writes to shape_ as soon as it changes, so edits reach the shape live rather than
 * on OK. SetShape fills the controls while busy_ is raised, which makes every handler ignore the
 * signals that loading triggers. SizeChanged and EffectChanged carry the two updates that need
 * more than one value.
 */
#include "TfrmChangeShape.h"

#include "Language.h"
#include "QtText.h"
#include "SceneShapes.h"
#include "StyleWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace pixmora {

namespace {

// Reflection, and any value outside the switch, falls through to the reflection caption.
const std::string& EffectCaption(TEffectKind kind) {
    switch (kind) {
    case TEffectKind::Shadow:
        return lang::STR_SHADOW;
    case TEffectKind::Bevel:
        return lang::CHK_BEVELS_EFFECT;
    case TEffectKind::Blur:
        return lang::CHK_BLUR_EFFECT;
    case TEffectKind::Glow:
        return lang::CHK_GLOW_EFFECT;
    case TEffectKind::InnerGlow:
        return lang::CHK_INTERGLOW_EFFECT;
    case TEffectKind::Reflection:
        break;
    }
    return lang::CHK_REFLECTION_EFFECT;
}

// The table is indexed by int(kind), so the names must follow the order of TEffectKind's values.
const char* EffectBoxName(TEffectKind kind) {
    static const char* names[] = {"chkShadow", "chkBevels",    "chkBlur",
                                  "chkGlow",   "chkInterGlow", "chkReflection"};
    return names[int(kind)];
}

// Keeps a mirrored side mirrored when the user types a new length.
double Signed(double length, double old) {
    // For example, an old width of -120 with 150 typed gives -150, and an old width of 80 gives
    // 150.
    return old < 0 ? -length : length;
}

} // namespace

TfrmChangeShape::TfrmChangeShape(QWidget* parent) : QDialog(parent) {
    setObjectName("frmChangeShape");
    setWindowTitle(Q(lang::BTN_PROPERTY));
    setModal(true);

    // --- basic page ---
    auto* TabBasic = new QWidget(this);
    TabBasic->setObjectName("TabBasic");
    edtStrokeThickNess_ = new QSpinBox(TabBasic);
    edtStrokeThickNess_->setObjectName("edtStrokeThickNess");
    edtStrokeThickNess_->setRange(1, 20);
    edtStrokeThickNess_->setSuffix(" px");
    edtStrokeColor_ = new TColorButton(TabBasic);
    edtStrokeColor_->setObjectName("edtStrokeColor");
    edtStrokeColor_->SetDialogTitle(Q(lang::STR_STROKE_COLOR));
    edtFillColor_ = new TColorButton(TabBasic);
    edtFillColor_->setObjectName("edtFillColor");
    edtFillColor_->SetDialogTitle(Q(lang::STR_FILL_COLOR));
    cmbStrokeDash_ = new QComboBox(TabBasic);
    cmbStrokeDash_->setObjectName("cmbStrokeDash");
    FillDashCombo(*cmbStrokeDash_);
    edtOpacity_ = new QDoubleSpinBox(TabBasic);
    edtOpacity_->setObjectName("edtOpacity");
    edtOpacity_->setRange(0.1, 1.0);
    edtOpacity_->setSingleStep(0.1);
    edtOpacity_->setDecimals(2);
    // Both size boxes show magnitudes only; SizeChanged restores the sign of a mirrored side
    // through Signed.
    auto size = [TabBasic](const char* name) {
        auto* s = new QSpinBox(TabBasic);
        s->setObjectName(name);
        s->setRange(8, 2048);
        s->setSingleStep(1);
        s->setSuffix(" px");
        return s;
    };
    edtWidth_ = size("edtWidth");
    edtHeight_ = size("edtHeight");

    auto* basic = new QFormLayout(TabBasic);
    basic->setContentsMargins(16, 16, 16, 16);
    basic->setHorizontalSpacing(16);
    basic->setVerticalSpacing(10);
    basic->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    basic->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    basic->addRow(Q(lang::STR_STROKE_THICKNESS), edtStrokeThickNess_);
    basic->addRow(Q(lang::STR_STROKE_COLOR), edtStrokeColor_);
    basic->addRow(Q(lang::STR_FILL_COLOR), edtFillColor_);
    basic->addRow(Q(lang::STR_STROKE_DASH), cmbStrokeDash_);
    basic->addRow(Q(lang::STR_OPACITY), edtOpacity_);
    basic->addRow(Q(lang::STR_WIDTH), edtWidth_);
    basic->addRow(Q(lang::STR_HEIGHT), edtHeight_);

    // --- effect page ---
    auto* TabEffect = new QWidget(this);
    TabEffect->setObjectName("TabEffect");
    auto* effects = new QGridLayout(TabEffect);
    effects->setContentsMargins(16, 16, 16, 16);
    effects->setHorizontalSpacing(16);
    effects->setVerticalSpacing(10);
    ShadowColor_ = new TColorButton(TabEffect, kShadowColor);
    ShadowColor_->setObjectName("ShadowColor");
    GlowColor_ = new TColorButton(TabEffect, kGlowColor);
    GlowColor_->setObjectName("GlowColor");
    InterGlowColor_ = new TColorButton(TabEffect, kInnerGlowColor);
    InterGlowColor_->setObjectName("InterGlowColor");
    int row = 0;
    // There is one row per effect kind, and boxes_ is indexed by kind so SetShape and
    // EffectChanged can find a kind's box directly.
    for (TEffectKind kind : kEffectKinds) {
        auto* box = new QCheckBox(Q(EffectCaption(kind)), TabEffect);
        box->setObjectName(EffectBoxName(kind));
        boxes_[std::size_t(kind)] = box;
        effects->addWidget(box, row, 0);
        // Only shadow, glow and inner glow have a colour; for the other kinds the row holds the
        // box alone.
        TColorButton* colour = kind == TEffectKind::Shadow      ? ShadowColor_
                               : kind == TEffectKind::Glow      ? GlowColor_
                               : kind == TEffectKind::InnerGlow ? InterGlowColor_
                                                                : nullptr;
        if (colour) {
            colour->SetDialogTitle(box->text());
            effects->addWidget(colour, row, 1, Qt::AlignLeft);
            // Picking a colour reapplies the whole effect, which also sets its enabled state from
            // the box.
            connect(colour, &TColorButton::colorChosen, this,
                    [this, kind](TColor32) { EffectChanged(kind); });
        }
        connect(box, &QCheckBox::toggled, this, [this, kind](bool) { EffectChanged(kind); });
        ++row;
    }
    // Stretch in the empty third column and below the last row keeps the controls packed at the
    // top left.
    effects->setColumnStretch(2, 1);
    effects->setRowStretch(row, 1);

    pages_ = new QTabWidget(this);
    pages_->setObjectName("pages");
    pages_->addTab(TabBasic, Q(lang::STR_BASIC_PROPERTY));
    pages_->addTab(TabEffect, Q(lang::STR_EFFTECT));

    auto* btnOK = new QPushButton(Q(lang::BTN_OK), this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    auto* btnCancel = new QPushButton(Q(lang::BTN_CANCEL), this);
    btnCancel->setObjectName("btnCancel");
    // Cancel is not an auto-default button, so Enter goes to OK.
    btnCancel->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(btnOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(btnCancel, QDialogButtonBox::RejectRole);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(12, 12, 12, 12);
    main->setSpacing(12);
    main->addWidget(pages_, 1);
    main->addWidget(buttons);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Every handler checks busy_, so values loaded in SetShape are not written back, and checks
    // shape_, so nothing happens without a shape.
    connect(edtStrokeThickNess_, &QSpinBox::valueChanged, this, [this](int v) {
        if (!busy_ && shape_) shape_->SetStrokeThickness(v);
    });
    connect(edtStrokeColor_, &TColorButton::colorChosen, this, [this](TColor32 c) {
        if (!busy_ && shape_) shape_->SetStrokeColor(c);
    });
    connect(edtFillColor_, &TColorButton::colorChosen, this, [this](TColor32 c) {
        if (!busy_ && shape_) shape_->SetFillColor(c); // the fill becomes solid
    });
    // Index -1, which FillDashCombo leaves set, is not a dash and is ignored.
    connect(cmbStrokeDash_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!busy_ && shape_ && i >= 0) shape_->SetStrokeDash(TStrokeDash(i));
    });
    connect(edtOpacity_, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (!busy_ && shape_) shape_->SetOpacity(v);
    });
    connect(edtWidth_, &QSpinBox::valueChanged, this, &TfrmChangeShape::SizeChanged);
    connect(edtHeight_, &QSpinBox::valueChanged, this, &TfrmChangeShape::SizeChanged);
}

void TfrmChangeShape::SetShape(TSceneShape* shape) {
    shape_ = shape;
    // busy_ stays raised for the whole load. setValue and setCurrentIndex emit change signals, and
    // without the flag they would write the loaded, possibly clamped, values back into the shape.
    busy_ = true;
    if (shape) {
        // Thickness is rounded, so 2.5 becomes 3. The spin box ranges clamp only what is shown: a
        // shape 5 px wide shows 8, but keeps 5 until the user edits the box.
        edtStrokeThickNess_->setValue(int(std::lround(shape->StrokeThickness())));
        edtStrokeColor_->SetColor(shape->Stroke().color);
        edtFillColor_->SetColor(shape->Fill().color);
        edtOpacity_->setValue(shape->Opacity());
        // Only magnitudes are shown, so a mirrored width of -120 appears as 120.
        edtWidth_->setValue(int(std::lround(std::abs(shape->Width()))));
        edtHeight_->setValue(int(std::lround(std::abs(shape->Height()))));
        cmbStrokeDash_->setCurrentIndex(int(shape->StrokeDash()));
        // All boxes start unchecked so that kinds missing from the shape read as off; effects of
        // no known kind are skipped.
        for (QCheckBox* box : boxes_)
            box->setChecked(false);
        for (TSceneEffect* e : shape->Effects()) {
            const auto kind = EffectKindOf(*e);
            if (!kind) continue;
            boxes_[std::size_t(*kind)]->setChecked(e->Enabled());
            if (*kind == TEffectKind::Shadow)
                ShadowColor_->SetColor(static_cast<TShadowEffect*>(e)->Color());
            else if (*kind == TEffectKind::Glow)
                GlowColor_->SetColor(static_cast<TGlowEffect*>(e)->Color());
            else if (*kind == TEffectKind::InnerGlow)
                InterGlowColor_->SetColor(static_cast<TGlowEffect*>(e)->Color());
        }
    }
    // Every new shape opens on the basic page. With a null shape the controls keep their previous
    // values, but all edits are ignored.
    pages_->setCurrentIndex(0);
    busy_ = false;
}

void TfrmChangeShape::SizeChanged() {
    if (busy_ || !shape_) return;
    // Both sides are written together from the two boxes, and each keeps the sign of the shape's
    // current side.
    shape_->SetSize(Signed(edtWidth_->value(), shape_->Width()),
                    Signed(edtHeight_->value(), shape_->Height()));
}

void TfrmChangeShape::EffectChanged(TEffectKind kind) {
    if (busy_ || !shape_) return;
    // The effect returned by SetEffectEnabled then takes its colour from the matching button, for
    // the three kinds that have one.
    TSceneEffect* e = SetEffectEnabled(*shape_, kind, boxes_[std::size_t(kind)]->isChecked());
    if (kind == TEffectKind::Shadow)
        static_cast<TShadowEffect*>(e)->SetColor(ShadowColor_->Color());
    else if (kind == TEffectKind::Glow)
        static_cast<TGlowEffect*>(e)->SetColor(GlowColor_->Color());
    else if (kind == TEffectKind::InnerGlow)
        static_cast<TGlowEffect*>(e)->SetColor(InterGlowColor_->Color());
}

} // namespace pixmora

/*
 * Builds and drives the top bar's style rows. The constructor fills the two given row layouts with
 * labels, sliders, colour buttons, a dash combo and six effect boxes, then sets captions and value
 * labels. Sync loads the selected object's values into the controls under a busy flag. Every
 * change handler asks Target for the object to change, which is null while busy, so loading never
 * writes back. Shapes get every property, images only opacity and rotation, and the canvas picture
 * and background get fewer still.
 */
#include "ObjectStyleRows.h"

#include "EditorHost.h"
#include "Language.h"
#include "QtText.h"
#include "SceneObjects.h"
#include "SceneShapes.h"
#include "StyleWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

#include <cmath>

namespace pixmora {

namespace {

// Indexed by the enum's value, so this order must match TEffectKind and kEffectKinds; the names
// become the boxes' object names.
const char* EffectBoxName(TEffectKind kind) {
    static const char* names[] = {"chkShadow", "chkBevels",    "chkBlur",
                                  "chkGlow",   "chkInterGlow", "chkReflection"};
    return names[int(kind)];
}

const std::string& EffectCaption(TEffectKind kind) {
    // Same enum-order indexing as EffectBoxName. The array holds pointers, not copies, so each
    // call reads the strings' current contents.
    static const std::string* keys[] = {&lang::STR_SHADOW,           &lang::CHK_BEVELS_EFFECT,
                                        &lang::CHK_BLUR_EFFECT,      &lang::CHK_GLOW_EFFECT,
                                        &lang::CHK_INTERGLOW_EFFECT, &lang::CHK_REFLECTION_EFFECT};
    return *keys[int(kind)];
}

QFrame* Divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setObjectName("separator");
    line->setFixedHeight(16);
    return line;
}

} // namespace

TObjectStyleRows::TObjectStyleRows(TEditorHost& host, QWidget* propertyRow, QWidget* effectRow,
                                   const TSceneObject* picture, const TSceneObject* background,
                                   QObject* parent)
    : QObject(parent), host_(host), propertyRow_(propertyRow), effectRow_(effectRow),
      picture_(picture), background_(background) {
    setObjectName("objectStyleRows");
    BuildPropertyRow();
    BuildEffectRow();
    SetTexts();
    UpdateValueLabels();
}

void TObjectStyleRows::BuildPropertyRow() {
    QWidget* row = propertyRow_;
    // The row must already carry a QHBoxLayout, as the constructor requires; the cast relies on
    // it.
    auto* lay = static_cast<QHBoxLayout*>(row->layout());
    lay->setSpacing(5);
    auto label = [row] {
        auto* l = new QLabel(row);
        l->setObjectName("styleLabel");
        l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred); // never cut short
        return l;
    };
    auto slider = [row](const char* name, int lo, int hi, int start, int width) {
        auto* s = new QSlider(Qt::Horizontal, row);
        s->setObjectName(name);
        s->setRange(lo, hi);
        s->setValue(start);
        s->setFixedWidth(width);
        return s;
    };
    auto value = [row](int width) {
        auto* l = new QLabel(row);
        l->setObjectName("styleValue");
        l->setFixedWidth(width);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    lblThickness_ = label();
    // Thickness runs from 1 to 20 in whole steps; Sync rounds a shape's thickness to fit.
    TrackThickness_ = slider("TrackThickness", 1, 20, 2, 64);
    valThickness_ = value(20);
    lblStrokeColor_ = label();
    StrokeColor_ = new TColorButton(row, 0xFFFFFFFFu);
    StrokeColor_->setObjectName("StrokeColor");
    lblFillColor_ = label();
    FillColor_ = new TColorButton(row, 0xFFFFFFFFu);
    FillColor_->setObjectName("FillColor");
    lblDash_ = label();
    cmbDash_ = new QComboBox(row);
    cmbDash_->setObjectName("cmbDash");
    FillDashCombo(*cmbDash_);
    lblOpacity_ = label();
    // Opacity is kept in tenths: slider values 1 to 10 map to 0.1 to 1.0, so this slider cannot
    // make an object fully transparent. A value of 2 shows as 20%.
    TrackOpacity_ = slider("TrackOpacity", 1, 10, 2, 64);
    valOpacity_ = value(36);
    lblRotate_ = label();
    // Rotation is in whole degrees, from 0 to 360.
    TrackRotate_ = slider("TrackRotate", 0, 360, 2, 90);
    valRotate_ = value(30);

    lay->addWidget(lblThickness_);
    lay->addWidget(TrackThickness_);
    lay->addWidget(valThickness_);
    lay->addSpacing(2);
    lay->addWidget(Divider(row));
    lay->addWidget(lblStrokeColor_);
    lay->addWidget(StrokeColor_);
    lay->addSpacing(2);
    lay->addWidget(lblFillColor_);
    lay->addWidget(FillColor_);
    lay->addSpacing(2);
    lay->addWidget(Divider(row));
    lay->addWidget(lblDash_);
    lay->addWidget(cmbDash_);
    lay->addSpacing(2);
    lay->addWidget(Divider(row));
    lay->addWidget(lblOpacity_);
    lay->addWidget(TrackOpacity_);
    lay->addWidget(valOpacity_);
    lay->addSpacing(2);
    lay->addWidget(Divider(row));
    lay->addWidget(lblRotate_);
    lay->addWidget(TrackRotate_);
    lay->addWidget(valRotate_);
    lay->addStretch(1);

    // Handlers are connected only after every control has its starting value, so building the row
    // writes nothing to any object.
    connect(TrackThickness_, &QSlider::valueChanged, this, &TObjectStyleRows::ThicknessChanged);
    connect(StrokeColor_, &TColorButton::colorChosen, this, &TObjectStyleRows::StrokeColorChosen);
    connect(FillColor_, &TColorButton::colorChosen, this, &TObjectStyleRows::FillColorChosen);
    // currentIndexChanged also fires with -1 when the combo is emptied; DashChosen ignores that
    // value.
    connect(cmbDash_, &QComboBox::currentIndexChanged, this, &TObjectStyleRows::DashChosen);
    connect(TrackOpacity_, &QSlider::valueChanged, this, &TObjectStyleRows::OpacityChanged);
    connect(TrackRotate_, &QSlider::valueChanged, this, &TObjectStyleRows::RotateChanged);
}

void TObjectStyleRows::BuildEffectRow() {
    QWidget* row = effectRow_;
    auto* lay = static_cast<QHBoxLayout*>(row->layout());
    lay->setSpacing(18);
    for (TEffectKind kind : kEffectKinds) {
        auto* box = new QCheckBox(row);
        box->setObjectName(EffectBoxName(kind));
        // boxes_ is indexed by the kind's enum value, the same index that Sync and EffectBox use.
        boxes_[std::size_t(kind)] = box;
        lay->addWidget(box);
        // Each lambda carries its own kind, so one handler serves all six boxes.
        connect(box, &QCheckBox::toggled, this, [this, kind](bool on) { EffectToggled(kind, on); });
    }
    lay->addStretch(1);
}

void TObjectStyleRows::SetTexts() {
    lblThickness_->setText(Q(lang::STR_STROKE_THICKNESS));
    lblStrokeColor_->setText(Q(lang::STR_STROKE_COLOR));
    lblFillColor_->setText(Q(lang::STR_FILL_COLOR));
    lblDash_->setText(Q(lang::STR_STROKE_DASH));
    lblOpacity_->setText(Q(lang::STR_OPACITY));
    lblRotate_->setText(Q(lang::BTN_ROTATE));
    StrokeColor_->SetDialogTitle(Q(lang::STR_STROKE_COLOR));
    FillColor_->SetDialogTitle(Q(lang::STR_FILL_COLOR));
    for (TEffectKind kind : kEffectKinds)
        boxes_[std::size_t(kind)]->setText(Q(EffectCaption(kind)));
}

void TObjectStyleRows::UpdateValueLabels() {
    valThickness_->setText(QString::number(TrackThickness_->value()));
    // A slider value of 7 shows as 70%; the rotation value gets a degree sign.
    valOpacity_->setText(QString::number(TrackOpacity_->value() * 10) + "%");
    valRotate_->setText(QString::number(TrackRotate_->value()) + QChar(0x00B0));
}

bool TObjectStyleRows::IsShape(const TSceneObject* s) const {
    // Null counts as neither a shape nor an image.
    return s && s->IsShape();
}

bool TObjectStyleRows::IsImage(const TSceneObject* s) const {
    return s && s->Kind() == TSceneKind::Image;
}

void TObjectStyleRows::Sync(TSceneObject* s) {
    // The guard struct clears busy_ when Sync leaves, whichever way it leaves.
    busy_ = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{busy_};

    QWidget* row = propertyRow_;
    row->setEnabled(true);
    const TSceneObject* canvas = picture_;
    const TSceneObject* background = background_;
    // Both tests compare with the pointers given at construction. `plain` means a real object that
    // is neither the canvas picture nor the background, and only such objects get effect boxes and
    // rotation.
    const bool isBackground = s && s == background;
    const bool plain = s && s != canvas && !isBackground;
    // Every box is unticked first, so a kind the object has no effect of shows empty. Because
    // busy_ is set, these setChecked calls reach EffectToggled with a null Target and write
    // nothing.
    for (QCheckBox* box : boxes_) {
        box->setEnabled(plain);
        box->setChecked(false);
    }
    TrackRotate_->setEnabled(plain);
    // Fill is offered for anything except an image or the background.
    FillColor_->setEnabled(!IsImage(s) && !isBackground);
    const bool stroked = IsShape(s) && !isBackground;
    TrackThickness_->setEnabled(stroked);
    StrokeColor_->setEnabled(stroked);
    cmbDash_->setEnabled(stroked);

    if (s)
        for (TSceneEffect* e : s->Effects())
            if (auto kind = EffectKindOf(*e)) boxes_[std::size_t(*kind)]->setChecked(e->Enabled());

    if (auto* shape = dynamic_cast<TSceneShape*>(s)) {
        // Values are rounded to the sliders' integer steps: a thickness of 2.6 shows as 3, and an
        // opacity of 0.75 gives 7.5, which lround rounds to 8.
        TrackThickness_->setValue(int(std::lround(shape->StrokeThickness())));
        StrokeColor_->SetColor(shape->Stroke().color);
        FillColor_->SetColor(shape->Fill().color);
        // The combo rows follow TStrokeDash order, the same index DashChosen turns back into a
        // dash.
        cmbDash_->setCurrentIndex(int(shape->StrokeDash()));
        TrackOpacity_->setValue(int(std::lround(shape->Opacity() * 10)));
        TrackRotate_->setValue(int(std::lround(shape->Rotation())));
        // Any shape, the background included, gets thickness and stroke colour back here; the dash
        // combo keeps its state from the check above.
        TrackThickness_->setEnabled(true);
        StrokeColor_->setEnabled(true);
        if (shape->Kind() == TSceneKind::Text) {
            // A text is styled by its fill and font only.
            TrackThickness_->setEnabled(false);
            StrokeColor_->setEnabled(false);
            cmbDash_->setEnabled(false);
        }
    } else if (IsImage(s)) {
        // Images keep the stroke and fill controls off as set above; only opacity and rotation are
        // loaded.
        TrackOpacity_->setValue(int(std::lround(s->Opacity() * 10)));
        TrackRotate_->setValue(int(std::lround(s->Rotation())));
    } else {
        // For no selection, or an object that is neither a shape nor an image, the whole row is
        // greyed and the sliders keep their previous values.
        row->setEnabled(false);
    }
    UpdateValueLabels();
}

TSceneObject* TObjectStyleRows::Target() const {
    // The selection is read from the host at each change; the rows store no object pointer of
    // their own.
    return busy_ ? nullptr : host_.Selected();
}

void TObjectStyleRows::ThicknessChanged(int value) {
    UpdateValueLabels();
    // Target may be an image or the background. dynamic_cast drops anything that is not a shape,
    // and then only the label changes.
    if (auto* shape = dynamic_cast<TSceneShape*>(Target())) shape->SetStrokeThickness(value);
}

void TObjectStyleRows::StrokeColorChosen(TColor32 c) {
    if (auto* shape = dynamic_cast<TSceneShape*>(Target())) shape->SetStrokeColor(c);
}

void TObjectStyleRows::FillColorChosen(TColor32 c) {
    if (auto* shape = dynamic_cast<TSceneShape*>(Target())) shape->SetFillColor(c);
}

void TObjectStyleRows::DashChosen(int index) {
    // -1 comes from an emptied combo, which has no dash to set.
    if (index < 0) return;
    if (auto* shape = dynamic_cast<TSceneShape*>(Target()))
        shape->SetStrokeDash(TStrokeDash(index));
}

void TObjectStyleRows::OpacityChanged(int value) {
    UpdateValueLabels();
    TSceneObject* s = Target();
    // The background keeps its opacity. Any other selected object, image or shape, takes value /
    // 10, so 4 gives 0.4.
    if (s && s != background_) s->SetOpacity(value / 10.0);
}

void TObjectStyleRows::RotateChanged(int value) {
    UpdateValueLabels();
    TSceneObject* s = Target();
    // The canvas image and the backdrop never turn.
    if (s && s != picture_ && s != background_) s->SetRotation(value);
}

void TObjectStyleRows::EffectToggled(TEffectKind kind, bool on) {
    TSceneObject* s = Target();
    if (!s) return;
    // Target is null during Sync, so the box updates Sync makes add no effects.
    SetEffectEnabled(*s, kind, on);
}

} // namespace pixmora

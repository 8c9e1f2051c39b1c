/*
 * Builds the motion blur dialog's angle and radius rows and decides when a changed value filters
 * the preview again. Each value change copies both fields into angle_ and radius_. The event
 * filter on both boxes marks an arrow as held from its press until release or focus loss. While it
 * is held, ValueChanged only sets pending_, so a run of held steps ends in a single Recompute.
 * Filter blurs the image in place with the stored radius and angle.
 */
#include "TfrmMotionBlur.h"

#include "Language.h"
#include "MotionBlur.h"
#include "QtText.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyleOptionSpinBox>

namespace pixmora {

// Builds the same spin box style options the box paints with, so the hit test matches the arrows
// the user sees.
QStyle::SubControl TArrowSpinBox::ArrowAt(QPoint pos) const {
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->hitTestComplexControl(QStyle::CC_SpinBox, &option, pos, this);
}

QRect TArrowSpinBox::ArrowRect(QStyle::SubControl arrow) const {
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, this);
}

// The spin boxes get their values before the signals are connected, so the starting values cause
// no filtering.
TfrmMotionBlur::TfrmMotionBlur(const TBitmap32& source, TPreview onPreview, QWidget* parent)
    : TFilterDialog(source, std::move(onPreview), parent) {
    setObjectName("frmMotionBlur");
    setWindowTitle(Q(lang::BTN_MOTION_BLUR));
    auto* grid = new QGridLayout;
    auto row = [&](int r, const std::string& caption, const std::string& unit, const char* name,
                   int minimum, int maximum) {
        auto* spin = new TArrowSpinBox;
        spin->setObjectName(name);
        spin->setRange(minimum, maximum);
        spin->setAlignment(Qt::AlignRight);
        spin->setMinimumWidth(90);
        auto* label = new QLabel(Q(caption));
        label->setBuddy(spin);
        grid->addWidget(label, r, 0);
        grid->addWidget(spin, r, 1);
        grid->addWidget(new QLabel(Q(unit)), r, 2);
        // This dialog watches every event of both boxes; eventFilter is where arrow holds are
        // seen.
        spin->installEventFilter(this);
        return spin;
    };
    spnAngle_ = row(0, lang::STR_ANGLE, lang::STR_DEGREE, "spnAngle", -90, 90);
    spnRadius_ = row(1, lang::STR_RADIUS, lang::STR_PIXELS, "spnRadius", 1, 200);
    grid->setColumnStretch(1, 1);

    // The fields start at angle 0 and radius 10; the first show filters with them.
    spnAngle_->setValue(angle_);
    spnRadius_->setValue(radius_);
    // The spin boxes accept only whole numbers in range; text that is not one goes
    // back to the stored value when editing ends.
    spnAngle_->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    spnRadius_->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    connect(spnAngle_, &QSpinBox::valueChanged, this, [this] { ValueChanged(); });
    connect(spnRadius_, &QSpinBox::valueChanged, this, [this] { ValueChanged(); });
    FinishLayout(grid);
}

// Both fields are read on every change, so a step in either one filters with the current pair.
void TfrmMotionBlur::ValueChanged() {
    angle_ = spnAngle_->value();
    radius_ = spnRadius_->value();
    // While held, the steps only collect. For example, holding the radius up arrow from 10 for
    // five steps leaves radius_ at 15, and the release filters once with 15.
    if (held_)
        pending_ = true;
    else
        Recompute();
}

// The filter runs before the spin box sees the event, so held_ is already set when the box takes
// its first step on an arrow press.
bool TfrmMotionBlur::eventFilter(QObject* watched, QEvent* event) {
    auto* spin = dynamic_cast<TArrowSpinBox*>(watched);
    // Any other watched object goes straight to the base class.
    if (!spin) return TFilterDialog::eventFilter(watched, event);
    // Ends a hold and makes up for any steps deferred during it with one Recompute.
    auto release = [this] {
        held_ = false;
        if (pending_) {
            pending_ = false;
            Recompute();
        }
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // Held only on the arrows; a click into the text is an edit.
        const auto hit = spin->ArrowAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (hit == QStyle::SC_SpinBoxUp || hit == QStyle::SC_SpinBoxDown) held_ = true;
        break;
    }
    case QEvent::MouseButtonRelease:
        // A release anywhere ends the hold, even one off the arrows.
        release();
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A repeating arrow key is held: its steps filter once, on release.
        if (key->isAutoRepeat() && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                                    key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown))
            held_ = true;
        break;
    }
    case QEvent::KeyRelease:
        // Auto-repeat also produces release events between repeats; only the real key release ends
        // the hold.
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) release();
        break;
    case QEvent::FocusOut:
        // Losing focus mid-hold would otherwise leave held_ set and block later edits from
        // filtering.
        release();
        break;
    default:
        break;
    }
    // The event is always passed on, so the spin box still handles it.
    return TFilterDialog::eventFilter(watched, event);
}

void TfrmMotionBlur::Filter(TBitmap32& image) {
    MotionBlur(image, image, radius_, angle_);
}

} // namespace pixmora

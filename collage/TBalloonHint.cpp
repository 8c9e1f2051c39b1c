/*
 * A frameless tooltip window that points at a widget, shown without taking the focus. The
 * constructor measures the bold title and the wrapped text to fix the window's size, with room for
 * the point. Popup then chooses whether the point goes above or below, keeps the bubble on the
 * screen, records where the point meets the bubble and starts the close timer. paintEvent draws
 * the bubble joined to its point, then the information icon, the title and the text inside
 * TextRect. A click or the timer closes the window, and closing deletes it.
 */
#include "TBalloonHint.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace pixmora {

namespace {

constexpr int kTip = 12;   // height of the point
constexpr int kRadius = 8; // corner radius
constexpr int kPad = 10;   // text from the edge
constexpr int kIcon = 24;  // the information sign
constexpr int kTextWidth = 230;

} // namespace

TBalloonHint::TBalloonHint(QWidget* anchor, const QString& title, const QString& text,
                           int showMsecs)
    : QWidget(anchor->window(), Qt::ToolTip | Qt::FramelessWindowHint), anchor_(anchor),
      title_(title), text_(text), showMsecs_(showMsecs) {
    setObjectName("balloonHint");
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics titleMetrics(bold), textMetrics(font());
    // The body is wrapped to kTextWidth, and the 1000-pixel height only bounds the measurement.
    const QRect body =
        textMetrics.boundingRect(QRect(0, 0, kTextWidth, 1000), Qt::TextWordWrap, text_);
    // For example, a 200-pixel body with a 150-pixel title gives 10 + 24 + 8 + 200 + 10 = 252.
    const int w =
        kPad + kIcon + 8 + std::max(body.width(), titleMetrics.horizontalAdvance(title_)) + kPad;
    // The icon sets the content height when the title, the 4-pixel gap and the body together are
    // shorter than it.
    const int h = kPad + std::max(kIcon, titleMetrics.height() + 4 + body.height()) + kPad;
    setFixedSize(w, h + kTip);
}

void TBalloonHint::Popup() {
    const QPoint target = anchor_->mapToGlobal(QPoint(anchor_->width() / 2, anchor_->height()));
    const QRect area = anchor_->screen() ? anchor_->screen()->availableGeometry() : QRect();
    // Without a screen the area is null, and the bubble goes below the anchor.
    pointsUp_ = area.isNull() || target.y() + height() <= area.bottom();
    const QPoint tipAt = pointsUp_ ? target : anchor_->mapToGlobal(QPoint(anchor_->width() / 2, 0));
    // The point sits near the bubble's left end; the bubble stays on the screen.
    int x = tipAt.x() - 2 * kTip;
    if (!area.isNull())
        x = std::clamp(x, area.left(), std::max(area.left(), area.right() - width()));
    // Keeping the point at least 20 pixels from each side keeps it off the rounded corners. For
    // example, with a width of 252, the point at screen x 100 and the screen starting at 0, x is
    // 76 and tipX_ is 24.
    tipX_ = std::clamp(tipAt.x() - x, kRadius + kTip, width() - kRadius - kTip);
    // When the bubble goes below, its top touches the anchor's bottom middle; when it goes above,
    // its bottom touches the anchor's top middle.
    move(x, pointsUp_ ? tipAt.y() : tipAt.y() - height());
    show();
    raise();
    // The timer is tied to this widget, so it never closes a deleted one. A time of zero or less
    // keeps the balloon until it is clicked.
    if (showMsecs_ > 0) QTimer::singleShot(showMsecs_, this, &QWidget::close);
}

QRect TBalloonHint::TextRect() const {
    // The text area starts below the point when the bubble points up.
    const int top = pointsUp_ ? kTip : 0;
    return QRect(kPad + kIcon + 8, top + kPad, width() - 2 * kPad - kIcon - 8,
                 height() - kTip - 2 * kPad);
}

void TBalloonHint::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal top = pointsUp_ ? kTip : 0;
    // The half-pixel offset puts the 1-pixel antialiased outline exactly on pixel rows.
    const QRectF bubble(0.5, top + 0.5, width() - 1.0, height() - kTip - 1.0);
    QPainterPath path;
    path.addRoundedRect(bubble, kRadius, kRadius);
    QPainterPath tip;
    if (pointsUp_) {
        // The triangle's base reaches one pixel into the bubble so that the union leaves no seam.
        tip.moveTo(tipX_ - kTip * 0.7, top + 1);
        tip.lineTo(tipX_, 0.5);
        tip.lineTo(tipX_ + kTip * 0.7, top + 1);
    } else {
        const qreal bottom = height() - kTip;
        tip.moveTo(tipX_ - kTip * 0.7, bottom - 1);
        tip.lineTo(tipX_, height() - 0.5);
        tip.lineTo(tipX_ + kTip * 0.7, bottom - 1);
    }
    tip.closeSubpath();
    // Bubble and point are drawn as one outline, so no line separates them.
    path = path.united(tip);
    p.setPen(QPen(palette().color(QPalette::Mid), 1));
    p.setBrush(palette().color(QPalette::ToolTipBase));
    p.drawPath(path);

    const QIcon info = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    p.drawPixmap(kPad, int(top) + kPad, info.pixmap(kIcon, kIcon));
    p.setPen(palette().color(QPalette::ToolTipText));
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    const QRect r = TextRect();
    const int titleHeight = QFontMetrics(bold).height();
    p.drawText(QRect(r.left(), r.top(), r.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
               title_);
    p.setFont(font());
    // The body starts 4 pixels below the title, matching the gap the constructor allowed for.
    p.drawText(QRect(r.left(), r.top() + titleHeight + 4, r.width(), r.height() - titleHeight - 4),
               Qt::TextWordWrap, text_);
}

// Any click closes the balloon, and WA_DeleteOnClose then deletes it.
void TBalloonHint::mousePressEvent(QMouseEvent*) {
    close();
}

} // namespace pixmora

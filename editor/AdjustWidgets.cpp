/*
 * Builds the small helpers the adjustment dialogs share. These are a fixed-size white bitmap view
 * with mouse tracking, a mapping of its mouse events to bitmap coordinates, seven glyph icons
 * painted in code at 16 and 32 px, the Preview/OK/Cancel row, and conversions between integers and
 * field text. The functions keep no shared state. The widgets they create have no parent, so they
 * belong to whatever layout or dialog receives them.
 */
#include "AdjustWidgets.h"

#include "Language.h"
#include "PreviewDialog.h"
#include "QtBridge.h"
#include "QtText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>

#include <cmath>

namespace pixmora {

TImage32* MakeBitmapView(int width, int height, bool stretched) {
    auto* view = new TImage32;
    view->SetBitmap(TBitmap32(width, height, 0xFFFFFFFFu));
    view->SetAlign(stretched ? TViewAlign::Stretch : TViewAlign::TopLeft);
    view->setFixedSize(width, height);
    // Tracking delivers move events with no button held, so a graph can react to hovering.
    view->setMouseTracking(true);
    return view;
}

QPointF ViewBitmapPos(const TImage32& view, const TViewMouseEvent& e) {
    // The floating-point mapping keeps sub-pixel positions, which matters when a stretched view
    // scales the bitmap.
    return view.ControlToBitmapF(QPointF(e.x, e.y));
}

QIcon MakeAdjustIcon(AdjustGlyph glyph) {
    QIcon icon;
    // Both sizes go into one QIcon so Qt can pick the closer one. Scaling lets every glyph be
    // drawn on a 16-unit grid; at 32 px the factor is 2.
    for (int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 16.0, size / 16.0);
        const QPen ink(QColor(40, 40, 40), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        switch (glyph) {
        case AdjustGlyph::SmoothCurve: {
            QPainterPath path(QPointF(1.5, 14.5));
            path.cubicTo(QPointF(7, 14.5), QPointF(9, 1.5), QPointF(14.5, 1.5));
            p.setPen(ink);
            p.drawPath(path);
            p.setBrush(QColor(40, 40, 40));
            p.drawEllipse(QPointF(8, 8), 1.8, 1.8);
            break;
        }
        case AdjustGlyph::FreeCurve: {
            p.setPen(ink);
            const QPointF pts[] = {{1.5, 13}, {4, 9},  {5.5, 11}, {8, 5},
                                   {10, 8},   {12, 3}, {14.5, 2}};
            p.drawPolyline(pts, 7);
            break;
        }
        case AdjustGlyph::LinearHistogram:
        case AdjustGlyph::LogHistogram: {
            // The log form maps a height h to 2 + 12·ln(1+h)/ln 15: h = 14 stays 14, and h = 2
            // becomes about 6.9, so short bars grow and the tallest is unchanged. Bars are 1.6
            // wide, start every 2 units from x = 1, and stand on y = 15.
            const bool log = glyph == AdjustGlyph::LogHistogram;
            const double heights[] = {3, 6, 11, 14, 9, 5, 2};
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(60, 60, 60));
            for (int i = 0; i < 7; ++i) {
                const double h =
                    log ? 2 + 12 * std::log(1 + heights[i]) / std::log(15.0) : heights[i];
                p.drawRect(QRectF(1 + 2 * i, 15 - h, 1.6, h));
            }
            break;
        }
        case AdjustGlyph::PickBlack:
        case AdjustGlyph::PickGray:
        case AdjustGlyph::PickWhite: {
            // Only the fill of the tube differs between the black, grey and white pickers.
            const QColor fill = glyph == AdjustGlyph::PickBlack  ? QColor(0, 0, 0)
                                : glyph == AdjustGlyph::PickGray ? QColor(128, 128, 128)
                                                                 : QColor(255, 255, 255);
            // An eyedropper: bulb at the top right, glass tube down to the tip.
            p.setPen(QPen(QColor(40, 40, 40), 1.2));
            p.setBrush(fill);
            QPainterPath tube;
            tube.moveTo(2, 14);
            tube.lineTo(3, 11);
            tube.lineTo(9.5, 4.5);
            tube.lineTo(11.5, 6.5);
            tube.lineTo(5, 13);
            tube.closeSubpath();
            p.drawPath(tube);
            p.setBrush(QColor(40, 40, 40));
            p.drawEllipse(QPointF(12, 4), 2.6, 2.6);
            break;
        }
        }
        icon.addPixmap(pixmap);
    }
    return icon;
}

QHBoxLayout* PreviewOkCancelRow(QCheckBox*& chkPreview, QPushButton*& btnOK,
                                QPushButton*& btnCancel) {
    // Starts ticked, so a dialog previews from the moment it opens.
    chkPreview = new QCheckBox(Q(lang::CHK_PREVIEW));
    chkPreview->setObjectName("chkPreview");
    chkPreview->setChecked(true);
    QHBoxLayout* row = OkCancelRow(btnOK, btnCancel);
    // Inserted at index 0, so the box sits to the left of the buttons that OkCancelRow placed.
    row->insertWidget(0, chkPreview);
    return row;
}

QString SignedText(int value) {
    // Only positive values get an explicit sign; zero and negatives keep QString::number's form.
    return value > 0 ? QStringLiteral("+%1").arg(value) : QString::number(value);
}

bool ReadInteger(const QString& text, int& value) {
    bool ok = false;
    // Surrounding spaces are trimmed, so " 12 " reads as 12. On failure, as with "12px", `value`
    // is left unchanged.
    const int v = text.trimmed().toInt(&ok);
    if (ok) value = v;
    return ok;
}

} // namespace pixmora

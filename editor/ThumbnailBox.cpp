#include "ThumbnailBox.h"

#include "CellFit.h"
#include "CheckerBackdrop.h"

#include <QPainter>

#include <algorithm>

namespace pixmora {

namespace {
// Enough pixels for the box on a 200 % screen; a 12-megapixel photo is reduced once
// here instead of on every paint.
constexpr int kThumbSide = 640;
} // namespace

TThumbnailBox::TThumbnailBox(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TThumbnailBox::SetPicture(const QImage& picture) {
    pictureSize_ = picture.size();
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) {
        thumb_ = QImage();
    } else if (picture.width() > kThumbSide || picture.height() > kThumbSide) {
        // Halve cheaply first; the smooth pass then works on a small image.
        QImage step = picture;
        while (step.width() > 4 * kThumbSide || step.height() > 4 * kThumbSide)
            step = step.scaled(step.width() / 2, step.height() / 2, Qt::IgnoreAspectRatio,
                               Qt::FastTransformation);
        thumb_ = step.scaled(kThumbSide, kThumbSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } else {
        thumb_ = picture.copy();
    }
    update();
}

void TThumbnailBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect frame = rect().adjusted(1, 1, -1, -1);
    p.fillRect(rect(), palette().base());
    const QRect inner = rect().adjusted(4, 4, -4, -4);
    if (!thumb_.isNull() && inner.width() > 0 && inner.height() > 0) {
        // Never enlarge a small picture beyond its own size.
        const bool small =
            pictureSize_.width() <= inner.width() && pictureSize_.height() <= inner.height();
        const QRect target = FitIntoCell(small ? pictureSize_ : thumb_.size(), inner, !small);
        QBrush checker(CheckerTile(true));
        checker.setTransform(QTransform::fromTranslate(target.left(), target.top()));
        p.fillRect(target, checker);
        p.drawImage(target, thumb_);
    }
    QPen pen(palette().mid().color(), 2);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame);
}

} // namespace pixmora

/*
 * Builds the compare page as two labelled thumbnails stacked vertically, with the source above the
 * current picture and each taking half the spare height. PictureChanged only restarts a 60 ms
 * single-shot timer. A burst of calls therefore ends in one Refresh, 60 ms after the last call.
 * Refresh reads both pictures from the document given to SetDocument.
 */
#include "ComparePage.h"

#include "Language.h"
#include "PicDocument.h"
#include "QtText.h"
#include "ThumbnailBox.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace pixmora {

TComparePage::TComparePage(QWidget* parent) : QWidget(parent) {
    setObjectName("TabHistory");
    auto* hv = new QVBoxLayout(this);
    hv->setContentsMargins(6, 4, 6, 6);
    hv->setSpacing(2);
    lblOrgImage_ = new QLabel(this);
    lblOrgImage_->setObjectName("lblOrgImage");
    imgSource_ = new TThumbnailBox(this);
    imgSource_->setObjectName("imgSource");
    lblCurrentImage_ = new QLabel(this);
    lblCurrentImage_->setObjectName("lblCurrentImage");
    imgCurrent_ = new TThumbnailBox(this);
    imgCurrent_->setObjectName("imgCurrent");
    hv->addWidget(lblOrgImage_);
    hv->addWidget(imgSource_, 1);
    hv->addSpacing(6);
    hv->addWidget(lblCurrentImage_);
    hv->addWidget(imgCurrent_, 1);

    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(60);
    connect(timer_, &QTimer::timeout, this, [this] { Refresh(); });
}

void TComparePage::PictureChanged() {
    timer_->start();
}

void TComparePage::Refresh() {
    // Before SetDocument, a timeout changes nothing.
    if (!document_) return;
    imgCurrent_->SetPicture(document_->Picture().Image());
    imgSource_->SetPicture(document_->SourcePicture().Image());
}

void TComparePage::SetTexts() {
    lblOrgImage_->setText(Q(lang::LBL_BEFORE));
    lblCurrentImage_->setText(Q(lang::LBL_CURRENT_PHOTO));
}

} // namespace pixmora

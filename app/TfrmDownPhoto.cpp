/*
 * Asks before a picture pack is fetched, runs one TPackDownload at a time and reports its progress
 * in the hint label. The Download button builds the transfer from the source, target and timeout
 * set beforehand, so those setters must be called before the user clicks. Progress and the queued
 * Finished signal drive the label. A finished transfer closes the form with accept, a failed one
 * shows its error and offers the button again, and every way of cancelling goes through reject,
 * which stops and drops the transfer.
 */
#include "TfrmDownPhoto.h"

#include "Language.h"
#include "TPackDownload.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace pixmora {

namespace {
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
} // namespace

// A fixed-size dialog whose frame keeps only the title and the close button.
TfrmDownPhoto::TfrmDownPhoto(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName("frmDownPhoto");
    setWindowTitle(Q(lang::STR_DOWN_PHOTO));
    setFixedSize(380, 131);

    lblHint = new QLabel(Q(lang::STR_DOWN_PHOTO_HINT), this);
    lblHint->setObjectName("lblHint");
    lblHint->setGeometry(6, 8, 369, 76);
    lblHint->setWordWrap(true);
    lblHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    btnDownload = new QPushButton(Q(lang::BTN_DOWNLOAD), this);
    btnDownload->setObjectName("btnDownload");
    btnDownload->setGeometry(200, 94, 82, 28);
    // As the default button, Enter starts the download.
    btnDownload->setDefault(true);
    btnCancel = new QPushButton(Q(lang::BTN_CANCEL), this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setGeometry(290, 94, 82, 28);

    connect(btnDownload, &QPushButton::clicked, this, &TfrmDownPhoto::StartDownload);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmDownPhoto::reject);
}

TfrmDownPhoto::~TfrmDownPhoto() = default;

void TfrmDownPhoto::showEvent(QShowEvent* e) {
    // Centred on the window that asked for the pack, else on the screen.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    // The owner's frame counts only while it is shown; a hidden or absent owner leaves an empty
    // rectangle, which falls through to the primary screen's free area.
    QRect area = owner && owner->isVisible() ? owner->frameGeometry() : QRect();
    if (area.isEmpty()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
    }
    if (!area.isEmpty()) move(area.center() - QPoint(width() / 2, height() / 2));
    QDialog::showEvent(e);
}

void TfrmDownPhoto::ShowProblem(const QString& text) {
    lblHint->setText(text);
    btnDownload->setEnabled(false);
}

void TfrmDownPhoto::StartDownload() {
    // Disabled at once so a second click cannot start a second transfer over the first.
    btnDownload->setEnabled(false);
    lblHint->setText(Q(lang::STR_STARTDOWN));
    download_ = std::make_unique<TPackDownload>(source_, target_);
    download_->SetTimeout(std::chrono::milliseconds(timeoutMs_));
    connect(download_.get(), &TPackDownload::Progress, this, &TfrmDownPhoto::OnProgress);
    // Queued, so OnFinished runs after the transfer's own call has returned and can reset
    // download_ without destroying it while it is still emitting.
    connect(download_.get(), &TPackDownload::Finished, this, &TfrmDownPhoto::OnFinished,
            Qt::QueuedConnection);
    download_->Start();
}

void TfrmDownPhoto::OnProgress(qint64 received) {
    lblHint->setText(Q(lang::STR_DOWNLOAD_SPEED) + ":" + DownloadSizeText(received));
}

void TfrmDownPhoto::OnFinished() {
    // Nothing to report once reject has already dropped the transfer.
    if (!download_) return;
    switch (download_->GetState()) {
    case TPackDownload::State::Done:
        download_.reset();
        accept();
        return;
    case TPackDownload::State::Failed:
        lblHint->setText(download_->ErrorText());
        // Re-enabled so the user can try again; the next click builds a fresh transfer.
        btnDownload->setEnabled(true);
        break;
    default:
        break;
    }
    download_.reset();
}

void TfrmDownPhoto::reject() {
    // The close button, Escape and "Cancel" all stop a running transfer first.
    if (download_) {
        // Cut before Cancel, so nothing Cancel emits reaches this form.
        download_->disconnect(this);
        download_->Cancel();
        download_.reset();
    }
    QDialog::reject();
}

} // namespace pixmora

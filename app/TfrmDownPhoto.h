#pragma once
// The small modal form that asks before a picture pack is fetched from the asset server
// and shows the transfer. It ends with OK only once the pack file is in place.
#include <QDialog>

#include <memory>
#include <string>

class QLabel;
class QPushButton;

namespace pixmora {

class TPackDownload;

class TfrmDownPhoto : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDownPhoto(QWidget* owner = nullptr);
    ~TfrmDownPhoto() override;

    // The full address of the pack and the file it becomes.
    void SetSource(const QString& url) { source_ = url; }
    void SetTarget(const std::string& file) { target_ = file; }
    // The transfer's stall limit (tests shorten it).
    void SetTimeoutMs(int ms) { timeoutMs_ = ms; }
    // Shows why nothing can be fetched; only "Cancel" is left.
    void ShowProblem(const QString& text);

    QLabel* lblHint = nullptr;
    QPushButton* btnDownload = nullptr;
    QPushButton* btnCancel = nullptr;

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void StartDownload();
    void OnProgress(qint64 received);
    void OnFinished();

    QString source_;
    std::string target_;
    int timeoutMs_ = 30000;
    std::unique_ptr<TPackDownload> download_;
};

} // namespace pixmora

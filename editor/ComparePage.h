#pragma once
// The editor's compare page: the picture as opened above the current one. The
// thumbnails follow the document once per burst of changes (a preview dialog may
// change the picture many times a second).
#include <QWidget>

class QLabel;
class QTimer;

namespace pixmora {

class TPicDocument;
class TThumbnailBox;

class TComparePage : public QWidget {
    Q_OBJECT
public:
    explicit TComparePage(QWidget* parent = nullptr);

    // The document whose pictures the page shows.
    void SetDocument(const TPicDocument* document) { document_ = document; }
    // The picture changed: the thumbnails follow shortly.
    void PictureChanged();
    // Shows the document's pictures now.
    void Refresh();
    void SetTexts();

private:
    const TPicDocument* document_ = nullptr;
    QLabel* lblOrgImage_;
    TThumbnailBox* imgSource_;
    QLabel* lblCurrentImage_;
    TThumbnailBox* imgCurrent_;
    QTimer* timer_;
};

} // namespace pixmora

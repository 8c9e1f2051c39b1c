#pragma once
// A picture fitted into a 2-pixel framed box, over a light checkerboard so that
// transparent pictures read as such. Keeps only a reduced copy of the picture.
#include <QImage>
#include <QWidget>

namespace pixmora {

class TThumbnailBox : public QWidget {
    Q_OBJECT
public:
    explicit TThumbnailBox(QWidget* parent = nullptr);

    // Shows `picture` (any size; a null image shows an empty box).
    void SetPicture(const QImage& picture);
    const QImage& Thumbnail() const { return thumb_; }
    QSize PictureSize() const { return pictureSize_; }

    QSize sizeHint() const override { return {220, 165}; }
    QSize minimumSizeHint() const override { return {80, 60}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage thumb_;
    QSize pictureSize_;
};

} // namespace pixmora

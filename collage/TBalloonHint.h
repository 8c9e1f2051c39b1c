#pragma once
// A balloon tip: a rounded bubble with a bold title and a text whose point touches a
// widget. It shows without taking the focus and goes on a click or after a while.
#include <QWidget>

namespace pixmora {

class TBalloonHint : public QWidget {
    Q_OBJECT
public:
    // Owned by the anchor's window; deletes itself when it closes.
    TBalloonHint(QWidget* anchor, const QString& title, const QString& text, int showMsecs = 10000);
    // Points at the anchor's middle: from below when the screen has room, else from above.
    void Popup();
    QString Title() const { return title_; }
    QString Text() const { return text_; }
    bool PointsUp() const { return pointsUp_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QRect TextRect() const;
    QWidget* anchor_;
    QString title_, text_;
    int showMsecs_;
    bool pointsUp_ = true;
    int tipX_ = 0;
};

} // namespace pixmora

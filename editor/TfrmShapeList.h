#pragma once
#include <QDialog>
#include <QPainterPath>

#include <optional>
#include <string>
#include <vector>

class QListWidget;

namespace pixmora {

// Modal "Shape List": every symbol outline of the built-in symbol pack in a grid of
// 8 columns; Add (or a double-click) takes the chosen one.
class TfrmShapeList : public QDialog {
    Q_OBJECT
public:
    static constexpr int kColumns = 8;
    static constexpr int kCell = 54;

    explicit TfrmShapeList(QWidget* parent = nullptr);

    int Count() const;
    // The outline data of cell `index` (empty outside the list).
    std::string PathData(int index) const;
    // The chosen cell's outline, empty when none is chosen.
    std::string ChosenPath() const;
    void Choose(int index);
    // Closes with OK when a cell is chosen (the Add button and a double-click).
    void TryAccept();

    // Runs the list; the chosen outline, nothing when cancelled.
    static std::optional<std::string> Execute(QWidget* parent);

private:
    QListWidget* charMap_ = nullptr;
    std::vector<std::string> data_;
    std::vector<QPainterPath> paths_;
};

} // namespace pixmora

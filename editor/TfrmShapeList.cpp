/*
 * Builds a modal grid of symbol outlines. ReadSymbolLists hands each outline string to the
 * constructor, which keeps only the strings ParseSvgPath accepts and stores each string in data_
 * and its parsed path in paths_ at the same index. The list gets one blank item per kept outline,
 * and TSymbolDelegate paints each row from paths_, so the row, data_ and paths_ indexes stay in
 * step. Add and a double-click both go through TryAccept, which closes only when a cell is chosen.
 * Execute returns the string of that cell.
 */
#include "TfrmShapeList.h"

#include "AssetPacks.h"
#include "CellFit.h"
#include "Language.h"
#include "QtText.h"
#include "SvgPath.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace pixmora {

namespace {

// Paints a cell's outline when it comes into view, filled in the text colour with no
// stroke and fitted into the cell with a margin of 4; the chosen cell gets a soft
// highlight. Painting on demand keeps opening the list instant for a thousand cells.
class TSymbolDelegate : public QStyledItemDelegate {
public:
    // Keeps a reference to the dialog's paths_. That vector is filled before any list item exists,
    // so it does not grow while cells are painted.
    TSymbolDelegate(const std::vector<QPainterPath>& paths, QObject* parent)
        : QStyledItemDelegate(parent), paths_(paths) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // Every cell is a kCell square, the same as the list's grid size.
        return {TfrmShapeList::kCell, TfrmShapeList::kCell};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QRectF cell = option.rect;
        const QPalette& pal = option.palette;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // A chosen cell gets a stronger fill (alpha 70) and an outline. A hovered cell gets a
        // faint fill (alpha 28) and no outline.
        const bool chosen = option.state & QStyle::State_Selected;
        const bool hover = option.state & QStyle::State_MouseOver;
        if (chosen || hover) {
            QColor back = pal.color(QPalette::Highlight);
            back.setAlpha(chosen ? 70 : 28);
            p->setPen(chosen ? QPen(pal.color(QPalette::Highlight), 1.2) : Qt::NoPen);
            p->setBrush(back);
            p->drawRoundedRect(cell.adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
        }
        const int row = index.row();
        // Guards against a row that has no path.
        if (row >= 0 && std::size_t(row) < paths_.size()) {
            const QPainterPath& path = paths_[std::size_t(row)];
            // When FitPathInto gives no transform, the cell shows only its highlight.
            if (const auto fit = FitPathInto(path, cell.adjusted(4, 4, -4, -4))) {
                // Combined with the painter's current transform, so the fitted path lands inside
                // this cell.
                p->setTransform(*fit, true);
                p->fillPath(path, pal.color(QPalette::Text));
            }
        }
        p->restore();
    }

private:
    const std::vector<QPainterPath>& paths_;
};

} // namespace

TfrmShapeList::TfrmShapeList(QWidget* parent) : QDialog(parent) {
    setObjectName("frmShapeList");
    setWindowTitle("Shape List");
    setModal(true);

    charMap_ = new QListWidget(this);
    charMap_->setObjectName("charMap");
    charMap_->setViewMode(QListView::IconMode);
    charMap_->setMovement(QListView::Static);
    charMap_->setResizeMode(QListView::Adjust);
    charMap_->setUniformItemSizes(true);
    charMap_->setGridSize(QSize(kCell, kCell));
    charMap_->setSpacing(0);
    charMap_->setMouseTracking(true);
    charMap_->setSelectionMode(QAbstractItemView::SingleSelection);
    charMap_->setItemDelegate(new TSymbolDelegate(paths_, charMap_));
    charMap_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    charMap_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const int frame = 2 * charMap_->frameWidth();
    // For 8 columns of 54 this is 432, plus both frame edges, the always-shown scroll bar and 2
    // pixels. Exactly eight columns fit, so the Adjust mode never reflows them.
    charMap_->setFixedWidth(kColumns * kCell + frame +
                            charMap_->verticalScrollBar()->sizeHint().width() + 2);
    // Six rows at least: 6 × 54 = 324 plus the frame.
    charMap_->setMinimumHeight(6 * kCell + frame);

    ReadSymbolLists([this](const std::string& data) {
        QPainterPath path;
        if (!ParseSvgPath(data, path)) return; // an outline that does not parse is left out
        data_.push_back(data);
        paths_.push_back(std::move(path));
    });
    // One blank item per kept outline. The delegate draws everything from the row number.
    for (std::size_t i = 0; i < data_.size(); ++i)
        charMap_->addItem(new QListWidgetItem);

    auto* btnOK = new QPushButton(Q(lang::BTN_ADD), this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    auto* btnCancel = new QPushButton(Q(lang::BTN_CANCEL), this);
    btnCancel->setObjectName("btnCancel");
    // Keeps Enter on the default Add button.
    btnCancel->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(btnOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(btnCancel, QDialogButtonBox::RejectRole);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(12, 12, 12, 12);
    main->setSpacing(12);
    main->addWidget(charMap_, 1);
    main->addWidget(buttons);
    // The height leaves room for about eight rows: 8 × 54 + 80 = 512.
    resize(sizeHint().width(), 8 * kCell + 80);

    // Goes through TryAccept rather than accept, so Add with nothing chosen leaves the dialog
    // open.
    connect(btnOK, &QPushButton::clicked, this, &TfrmShapeList::TryAccept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(charMap_, &QListWidget::itemDoubleClicked, this, [this] { TryAccept(); });
}

int TfrmShapeList::Count() const {
    return int(data_.size());
}

std::string TfrmShapeList::PathData(int index) const {
    // An out-of-range index gives an empty string, for example -1.
    return index >= 0 && index < Count() ? data_[std::size_t(index)] : std::string();
}

std::string TfrmShapeList::ChosenPath() const {
    const QList<QListWidgetItem*> chosen = charMap_->selectedItems();
    // Single selection allows at most one chosen item, so the first is the only one.
    return chosen.isEmpty() ? std::string() : PathData(charMap_->row(chosen.front()));
}

void TfrmShapeList::Choose(int index) {
    charMap_->setCurrentRow(index);
}

void TfrmShapeList::TryAccept() {
    // The dialog closes only when there is an outline to return.
    if (!ChosenPath().empty()) accept();
}

std::optional<std::string> TfrmShapeList::Execute(QWidget* parent) {
    TfrmShapeList dlg(parent);
    // Cancel, Escape or closing the window give nothing.
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.ChosenPath();
}

} // namespace pixmora

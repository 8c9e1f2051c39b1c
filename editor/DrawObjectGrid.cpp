/*
 * Implements the property grid as a Qt model, delegate and tree. TPropModel mirrors the object's
 * published properties as a tree of TNode; each node points at its TPropInfo and caches the last
 * text read. Each index carries its node pointer, with column 0 showing the name and column 1 the
 * value. TPropDelegate paints colour swatches and builds a combo box or line edit for each type.
 * Every edit goes through setData, which calls the property's setter and then reads every value
 * again. TObjInspectorDO connects the three parts and forwards the model's change callback.
 */
#include "DrawObjectGrid.h"

#include "SceneProperties.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace pixmora {

namespace {

using TNode = TPropModel::TNode;

QString QS(const std::string& s) {
    // The std::string is read as UTF-8.
    return QString::fromStdString(s);
}

// The swatch's checker shows through translucent colours.
void PaintSwatch(QPainter& p, const QRect& r, TColor32 c) {
    p.fillRect(r, Qt::white);
    const int cell = 3;
    // The checker is built from 3-pixel cells where (x + y) / 3 is odd. For example, cell (3, 0)
    // is grey, while (0, 0) and (3, 3) stay white. The & r clips the last cell, so a 13-pixel side
    // ends in a 1-pixel strip.
    for (int y = 0; y < r.height(); y += cell)
        for (int x = 0; x < r.width(); x += cell)
            if (((x + y) / cell) % 2)
                p.fillRect(QRect(r.left() + x, r.top() + y, cell, cell) & r,
                           QColor(0xC0, 0xC0, 0xC0));
    // TColor32 is ARGB with alpha in the top byte. For example, 0x80FF0000 draws red at alpha 128
    // over the checker.
    p.fillRect(r, QColor(int((c >> 16) & 255), int((c >> 8) & 255), int(c & 255), int(c >> 24)));
    p.setPen(QColor(0x60, 0x60, 0x60));
    p.setBrush(Qt::NoBrush);
    // The -1 adjustment keeps the one-pixel outline inside r.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

// The colours a value row shows as swatches (none for other types).
std::vector<TColor32> SwatchColors(const TPropInfo& info, const std::string& text) {
    if (info.type == TPropType::Color) {
        if (auto c = ParsePropColor(text)) return {*c};
    } else if (info.type == TPropType::ColorList) {
        if (auto list = ParsePropColorList(text)) return *list;
    }
    // Text that does not parse gives no swatch, and the row is painted as plain text.
    return {};
}

QValidator* ValidatorFor(const TPropInfo& info, QObject* parent) {
    QString pattern;
    switch (info.type) {
    case TPropType::Integer:
        // Accepts decimal with an optional minus, or $ with up to 16 hex digits. The digits may be
        // empty, so "-" and "$" are accepted and the setter decides.
        pattern = R"(\s*(-?\d*|\$[0-9A-Fa-f]{0,16})\s*)";
        break;
    case TPropType::Float:
        // Every part is optional, so "1.5e-3", "-.5" and a half-typed "1e" are all accepted.
        pattern = R"(\s*[-+]?\d*\.?\d*([eE][-+]?\d*)?\s*)";
        break;
    case TPropType::Color:
        pattern = R"(\s*\$?[0-9A-Fa-f]{0,8}\s*)";
        break;
    default:
        // Other types get no validator, and any text can be typed.
        return nullptr;
    }
    return new QRegularExpressionValidator(QRegularExpression(pattern), parent);
}

bool IsDropDown(TPropType t) {
    return t == TPropType::Enum || t == TPropType::Font || t == TPropType::Bool;
}

} // namespace

// --- model ---

TPropModel::TPropModel(QObject* parent) : QAbstractItemModel(parent) {}
TPropModel::~TPropModel() = default;

void TPropModel::Build(TNode& node, const std::vector<TPropInfo>& rows) {
    for (const TPropInfo& info : rows) {
        auto child = std::make_unique<TNode>();
        child->info = &info;
        child->parent = &node;
        // row is the child's index in its parent's children, and index() and parent() depend on
        // it.
        child->row = int(node.children.size());
        Build(*child, info.children);
        node.children.push_back(std::move(child));
    }
}

void TPropModel::SetObject(TSceneObject* object) {
    // The reset brackets the rebuild, so views drop every index that holds an old node pointer
    // before those nodes are freed.
    beginResetModel();
    object_ = object;
    root_.children.clear();
    if (object_) {
        Build(root_, PublishedProperties(*object_));
        // The first read sends no dataChanged, because the reset already makes views reload.
        Refresh(root_, false);
    }
    endResetModel();
}

void TPropModel::Refresh(TNode& node, bool signal) {
    for (auto& child : node.children) {
        // Group rows and rows without a getter keep empty text, but the recursion still reaches
        // their children.
        if (child->info->get && child->info->type != TPropType::Group) {
            std::string text = child->info->get(*object_);
            // Only changed text is stored and signalled, so unchanged rows do not disturb an open
            // editor.
            if (text != child->text) {
                child->text = std::move(text);
                if (signal) {
                    const QModelIndex i = createIndex(child->row, 1, child.get());
                    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
                }
            }
        }
        Refresh(*child, signal);
    }
}

void TPropModel::RefreshValues() {
    if (object_) Refresh(root_, true);
}

TNode* TPropModel::NodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<TNode*>(index.internalPointer()) : nullptr;
}

const TPropInfo* TPropModel::InfoOf(const QModelIndex& index) const {
    const TNode* n = NodeOf(index);
    return n ? n->info : nullptr;
}

// Each dotted part is matched by name among the current node's children. For example, "Pen.Color"
// finds "Pen" under the root and then "Color" under it. A missing part gives an invalid index, and
// with duplicate names the last match wins.
QModelIndex TPropModel::IndexOf(const QString& path, int column) const {
    const TNode* node = &root_;
    const QStringList parts = path.split('.');
    for (const QString& part : parts) {
        const TNode* next = nullptr;
        for (const auto& c : node->children)
            if (QS(c->info->name) == part) next = c.get();
        if (!next) return {};
        node = next;
    }
    return createIndex(node->row, column, const_cast<TNode*>(node));
}

QModelIndex TPropModel::index(int row, int column, const QModelIndex& parent) const {
    const TNode* p = parent.isValid() ? NodeOf(parent) : &root_;
    // Only columns 0 and 1 exist.
    if (!p || row < 0 || row >= int(p->children.size()) || column < 0 || column > 1) return {};
    return createIndex(row, column, p->children[std::size_t(row)].get());
}

QModelIndex TPropModel::parent(const QModelIndex& child) const {
    const TNode* n = NodeOf(child);
    // Top-level rows return an invalid parent, which is how Qt expects children of the root to be
    // reported.
    if (!n || !n->parent || n->parent == &root_) return {};
    // The parent is reported in column 0, the only column with children.
    return createIndex(n->parent->row, 0, n->parent);
}

int TPropModel::rowCount(const QModelIndex& parent) const {
    // Cells in column 1 report no children, so rows expand only under the name column.
    if (parent.isValid() && parent.column() != 0) return 0;
    const TNode* p = parent.isValid() ? NodeOf(parent) : &root_;
    return p ? int(p->children.size()) : 0;
}

int TPropModel::columnCount(const QModelIndex&) const {
    return 2;
}

QVariant TPropModel::data(const QModelIndex& index, int role) const {
    const TNode* n = NodeOf(index);
    if (!n) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole)
        return index.column() == 0 ? QS(n->info->name) : QS(n->text);
    return {};
}

bool TPropModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    TNode* n = NodeOf(index);
    if (!n || role != Qt::EditRole || index.column() != 1 || !object_ || !n->info->set)
        return false;
    const std::string text = value.toString().toStdString();
    // Text left as it was shown is not written back: "1235" must not replace 1234.56.
    if (text == n->text) return false;
    // A setter returning false refuses the text. n->text still holds the old value, so the cell
    // keeps showing it.
    if (!n->info->set(*object_, text)) {
        if (onRefused) onRefused(QS(n->info->name), value.toString());
        emit dataChanged(index, index); // editors and the cell show the kept value
        return false;
    }
    // Every row is read again, so any other row the setter changed also shows its new value.
    RefreshValues();
    if (onChanged) onChanged(*object_);
    return true;
}

Qt::ItemFlags TPropModel::flags(const QModelIndex& index) const {
    const TNode* n = NodeOf(index);
    if (!n) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the value cell of a row with a setter, and not a group, is editable.
    if (index.column() == 1 && n->info->set && n->info->type != TPropType::Group)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TPropModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? QStringLiteral("Property") : QStringLiteral("Value");
}

// --- delegate ---

const QStringList& TPropDelegate::FontFamilies() {
    // The list is built on the first call and kept, so fonts installed later are not listed.
    static const QStringList families = [] {
        QStringList out;
        for (const QString& f : QFontDatabase::families())
            if (QFontDatabase::isSmoothlyScalable(f)) out << f;
        out.sort(Qt::CaseInsensitive);
        out.removeDuplicates();
        return out;
    }();
    return families;
}

void TPropDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    const auto* model = qobject_cast<const TPropModel*>(index.model());
    const TPropInfo* info = model ? model->InfoOf(index) : nullptr;
    std::vector<TColor32> colors;
    if (info && index.column() == 1)
        colors = SwatchColors(*info, index.data(Qt::EditRole).toString().toStdString());
    if (colors.empty()) {
        QStyledItemDelegate::paint(p, option, index);
        return;
    }
    // Swatches first, the text after them.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const int step = kSwatch + 2;
    // Swatches use at most half the cell width, and at least one is always drawn. For example, a
    // 200-wide cell with a step of 15 fits 100 / 15 = 6.
    const int room = std::max(1, (opt.rect.width() / 2) / step);
    const int shown = std::min(int(colors.size()), room);
    const int top = opt.rect.top() + (opt.rect.height() - kSwatch) / 2;
    // Without the text, the style paints only the background, selection and focus, and the text is
    // drawn after the swatches.
    opt.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);
    p->save();
    for (int i = 0; i < shown; ++i)
        PaintSwatch(*p, QRect(opt.rect.left() + 3 + i * step, top, kSwatch, kSwatch),
                    colors[std::size_t(i)]);
    p->restore();
    QStyleOptionViewItem textOpt = option;
    initStyleOption(&textOpt, index);
    // The text starts 2 pixels after the last swatch, at left + 3 + shown × 15 + 2.
    textOpt.rect.setLeft(opt.rect.left() + 3 + shown * step + 2);
    textOpt.backgroundBrush = Qt::NoBrush;
    // The first pass already painted the background and focus, so this pass draws only the text.
    textOpt.state &= ~QStyle::State_HasFocus;
    p->save();
    p->setClipRect(textOpt.rect);
    QApplication::style()->drawItemText(
        p, textOpt.rect.adjusted(2, 0, 0, 0), int(Qt::AlignVCenter | Qt::AlignLeft),
        textOpt.palette, true,
        textOpt.fontMetrics.elidedText(textOpt.text, Qt::ElideRight, textOpt.rect.width() - 2),
        (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text);
    p->restore();
}

QWidget* TPropDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                     const QModelIndex& index) const {
    const auto* model = qobject_cast<const TPropModel*>(index.model());
    const TPropInfo* info = model ? model->InfoOf(index) : nullptr;
    // The name column and rows with no property get no editor.
    if (!info || index.column() != 1) return nullptr;
    if (IsDropDown(info->type)) {
        auto* box = new QComboBox(parent);
        box->setObjectName("PropCombo");
        if (info->type == TPropType::Enum)
            for (const std::string& c : info->choices)
                box->addItem(QS(c));
        else if (info->type == TPropType::Bool)
            box->addItems({"False", "True"});
        else
            box->addItems(FontFamilies());
        // A choice made in the list is the edit.
        connect(box, &QComboBox::activated, this,
                [this, box] { emit const_cast<TPropDelegate*>(this)->commitData(box); });
        return box;
    }
    auto* edit = new QLineEdit(parent);
    edit->setObjectName("PropEdit");
    edit->setFrame(false);
    // The validator is a child of the edit and is deleted with it.
    if (QValidator* v = ValidatorFor(*info, edit)) edit->setValidator(v);
    if (info->type == TPropType::Color) {
        // "…": the colour dialog with alpha. Opening it closes the cell's editor, so
        // its answer goes through the model.
        QPixmap dots(16, 16);
        // The icon is the ellipsis character drawn in the edit's text colour on a transparent 16 ×
        // 16 pixmap.
        dots.fill(Qt::transparent);
        {
            QPainter dp(&dots);
            dp.setPen(edit->palette().color(QPalette::Text));
            dp.drawText(dots.rect(), Qt::AlignCenter, QString(QChar(0x2026)));
        }
        QAction* more = edit->addAction(QIcon(dots), QLineEdit::TrailingPosition);
        more->setObjectName("actChooseColor");
        more->setToolTip("Choose a colour");
        // A persistent index follows the row while the dialog is open. It is checked again before
        // writing, because the edit may be gone by then.
        QPersistentModelIndex target(index);
        auto* m = const_cast<QAbstractItemModel*>(index.model());
        connect(more, &QAction::triggered, this, [this, target, m, parent] {
            const auto start = ParsePropColor(target.data(Qt::EditRole).toString().toStdString());
            // An unparsable current value starts the dialog at opaque black.
            const TColor32 c = start.value_or(0xFF000000u);
            const QColor initial(int((c >> 16) & 255), int((c >> 8) & 255), int(c & 255),
                                 int(c >> 24));
            std::optional<QColor> chosen;
            if (chooseColor) {
                chosen = chooseColor(parent, initial);
            } else {
                const QColor got = QColorDialog::getColor(initial, parent->window(), QString(),
                                                          QColorDialog::ShowAlphaChannel);
                if (got.isValid()) chosen = got;
            }
            if (!chosen || !target.isValid()) return;
            // The chosen colour is packed back into ARGB. For example, QColor(255, 0, 0, 128)
            // becomes 0x80FF0000.
            const TColor32 v = (TColor32(chosen->alpha()) << 24) | (TColor32(chosen->red()) << 16) |
                               (TColor32(chosen->green()) << 8) | TColor32(chosen->blue());
            // Writing through setData means an unchanged colour is ignored and a refusal is
            // reported, just as for typed text.
            m->setData(target, QS(FormatPropColor(v)));
        });
    }
    return edit;
}

void TPropDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        const int i = box->findText(text);
        // If the text matches no item, the box stays on whatever item it shows.
        if (i >= 0) box->setCurrentIndex(i);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // A refresh while the user types would overwrite the text: only when it changed.
        if (edit->property("shown").toString() != text || !edit->isModified()) {
            edit->setText(text);
            edit->setProperty("shown", text);
        }
    }
}

void TPropDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                 const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // The combo box commits its current text, and setData ignores it when it equals the shown
        // value.
        model->setData(index, box->currentText());
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        model->setData(index, edit->text().trimmed());
}

void TPropDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                         const QModelIndex&) const {
    // The editor covers the whole cell.
    editor->setGeometry(option.rect);
}

// --- the grid ---

TObjInspectorDO::TObjInspectorDO(QWidget* parent) : QWidget(parent) {
    model_ = new TPropModel(this);
    model_->onChanged = [this](TSceneObject& o) {
        // onChanged is read at call time, so the grid's callback may be set after construction.
        if (onChanged) onChanged(o);
    };
    delegate_ = new TPropDelegate(this);
    tree_ = new QTreeView;
    tree_->setObjectName("Tree");
    tree_->setModel(model_);
    tree_->setItemDelegate(delegate_);
    tree_->setIndentation(14);
    tree_->setAlternatingRowColors(true);
    tree_->setUniformRowHeights(true);
    // CurrentChanged and AnyKeyPressed let moving to a row, or typing on it, open the value editor
    // at once.
    tree_->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree_->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    tree_->header()->setStretchLastSection(true);
    // The name column starts 110 pixels wide, and the value column stretches to fill the rest.
    tree_->header()->resizeSection(0, 110);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(tree_);
    setMinimumWidth(200);
}

TObjInspectorDO::~TObjInspectorDO() = default;

void TObjInspectorDO::SetObject(TSceneObject* object) {
    model_->SetObject(object);
    // The model reset collapses every row, so the rows are expanded again after each new object.
    tree_->expandAll();
}

TSceneObject* TObjInspectorDO::Object() const {
    return model_->Object();
}

void TObjInspectorDO::RefreshValues() {
    model_->RefreshValues();
}

} // namespace pixmora

/*
 * Shows a property tree for one scene object. The widget owns a TPropModel and a TPropDelegate and
 * puts a QTreeView over the model in a layout with no margins. SetObject and Object pass through
 * to the model, which holds the object pointer.
 */
#include "TObjInspectorDO.h"

#include <QTreeView>
#include <QVBoxLayout>

namespace pixmora {

TPropModel::TPropModel(QObject* parent) : QAbstractItemModel(parent) {}
TPropModel::~TPropModel() = default;
void TPropModel::SetObject(TSceneObject* object) {
    // The model reset around the assignment makes any attached view drop its cached rows and
    // indexes before the new object is shown.
    beginResetModel();
    object_ = object;
    endResetModel();
}
void TPropModel::RefreshValues() {}
const TPropInfo* TPropModel::InfoOf(const QModelIndex&) const {
    return nullptr;
}
QModelIndex TPropModel::IndexOf(const QString&, int) const {
    return {};
}
QModelIndex TPropModel::index(int, int, const QModelIndex&) const {
    return {};
}
QModelIndex TPropModel::parent(const QModelIndex&) const {
    return {};
}
int TPropModel::rowCount(const QModelIndex&) const {
    return 0;
}
int TPropModel::columnCount(const QModelIndex&) const {
    return 2;
}
QVariant TPropModel::data(const QModelIndex&, int) const {
    return {};
}
bool TPropModel::setData(const QModelIndex&, const QVariant&, int) {
    return false;
}
Qt::ItemFlags TPropModel::flags(const QModelIndex&) const {
    return Qt::NoItemFlags;
}
QVariant TPropModel::headerData(int, Qt::Orientation, int) const {
    return {};
}
void TPropDelegate::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    QStyledItemDelegate::paint(p, o, i);
}
QWidget* TPropDelegate::createEditor(QWidget*, const QStyleOptionViewItem&,
                                     const QModelIndex&) const {
    return nullptr;
}
void TPropDelegate::setEditorData(QWidget*, const QModelIndex&) const {}
void TPropDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {}
// The editor fills the whole cell rectangle that the view passes in.
void TPropDelegate::updateEditorGeometry(QWidget* e, const QStyleOptionViewItem& o,
                                         const QModelIndex&) const {
    e->setGeometry(o.rect);
}

// The model and delegate are children of this widget, and the layout reparents the tree to it, so
// Qt deletes all three together.
TObjInspectorDO::TObjInspectorDO(QWidget* parent) : QWidget(parent) {
    model_ = new TPropModel(this);
    delegate_ = new TPropDelegate(this);
    tree_ = new QTreeView;
    tree_->setObjectName("Tree");
    tree_->setModel(model_);
    tree_->setIndentation(14);
    tree_->setAlternatingRowColors(true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(tree_);
}
TObjInspectorDO::~TObjInspectorDO() = default;
void TObjInspectorDO::SetObject(TSceneObject* object) {
    model_->SetObject(object);
}
TSceneObject* TObjInspectorDO::Object() const {
    return model_->Object();
}
void TObjInspectorDO::RefreshValues() {}

} // namespace pixmora

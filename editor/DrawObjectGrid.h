#pragma once
// The Draw Object window's property grid: the published properties of one object
// (PublishedProperties) in a two-column tree, name and value, nested rows indented
// 14 pixels per level, alternating row colours. Colour values show a 13 × 13 swatch
// over a checker (a row of them for colour lists) before their text.
//
// Editing: a line edit (with a validator where the type has one), a drop-down for
// enumerations, yes/no and font names, and "…" on colours opening the colour dialog
// with alpha. Enter or leaving the editor commits, Escape reverts. A row whose text
// was not changed is never written back, and text the row refuses keeps the old value.
//
// RefreshValues() puts new values into the rows in place (no model reset): open
// editors and expanded rows survive a handle drag.
#include <QAbstractItemModel>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTreeView;

namespace pixmora {

class TSceneObject;
struct TPropInfo;

// The grid's model: one row per published property, children nested.
class TPropModel : public QAbstractItemModel {
    Q_OBJECT
public:
    struct TNode {
        const TPropInfo* info = nullptr;
        TNode* parent = nullptr;
        int row = 0;
        std::string text; // the value as last read
        std::vector<std::unique_ptr<TNode>> children;
    };

    explicit TPropModel(QObject* parent = nullptr);
    ~TPropModel() override;

    void SetObject(TSceneObject* object);
    TSceneObject* Object() const { return object_; }
    // Reads every value again; rows whose text changed signal dataChanged.
    void RefreshValues();
    // The row's property (nullptr for an invalid index).
    const TPropInfo* InfoOf(const QModelIndex& index) const;
    // The index of a dotted path ("Pen.Color") in `column`.
    QModelIndex IndexOf(const QString& path, int column = 1) const;

    std::function<void(TSceneObject&)> onChanged;
    // Text a row refused (the old value is kept).
    std::function<void(const QString& row, const QString& text)> onRefused;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    TNode* NodeOf(const QModelIndex& index) const;
    void Build(TNode& node, const std::vector<TPropInfo>& rows);
    void Refresh(TNode& node, bool signal);

    TSceneObject* object_ = nullptr;
    TNode root_;
};

// Paints swatches and makes the editors by type.
class TPropDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kSwatch = 13;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    // The installed font families that scale smoothly, sorted, without duplicates.
    static const QStringList& FontFamilies();
    // The colour chooser behind "…" (tests replace it): the new colour, or nothing.
    std::function<std::optional<QColor>(QWidget* owner, const QColor& start)> chooseColor;
};

class TObjInspectorDO : public QWidget {
    Q_OBJECT
public:
    explicit TObjInspectorDO(QWidget* parent = nullptr);
    ~TObjInspectorDO() override;

    // The object shown (nullptr: nothing).
    void SetObject(TSceneObject* object);
    TSceneObject* Object() const;
    // The shown object changed elsewhere (handles): new values in place.
    void RefreshValues();
    QTreeView* Tree() const { return tree_; }
    TPropModel* Model() const { return model_; }
    TPropDelegate* Delegate() const { return delegate_; }

    // After an edit changed the object.
    std::function<void(TSceneObject&)> onChanged;

private:
    QTreeView* tree_;
    TPropModel* model_;
    TPropDelegate* delegate_;
};

} // namespace pixmora

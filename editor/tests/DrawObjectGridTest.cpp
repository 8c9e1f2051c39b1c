// The property grid of the Draw Object window: rows and nesting from the published
// properties, swatches, editors by type, commit and revert, rows never written back
// unless edited, refused text keeping the old value, refreshes in place, and the
// view's shortcuts staying out of the grid's editors.
#include <QClipboard> // before the support headers, which use it

#include "DialogTestSupport.h"
#include "DrawObjectGrid.h"
#include "DrawObjectWindow.h"
#include "EditorTestSupport.h"
#include "ImageView.h"
#include "SceneProperties.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QSplitter>
#include <QTreeView>

using namespace pixmora;

namespace {

// Lets queued commits run and closed editors go.
void Settle() {
    // Posted DeferredDelete events are sent explicitly, so editors closed with deleteLater are
    // really destroyed before the next editor is looked up.
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Returns the visible editor widget named PropEdit or PropCombo under the viewport, focused so key
// clicks reach it, or nullptr when none opened. Settling first keeps a closing editor from being
// found instead.
QWidget* OpenEditor(QTreeView* tree, const QModelIndex& index) {
    Settle();
    tree->setFocus();
    // Setting the index that is already current changes nothing, so no editor would open; edit()
    // is called instead.
    if (tree->currentIndex() == index)
        tree->edit(index); // already current: open it the way F2 does
    else
        tree->setCurrentIndex(index);
    QApplication::processEvents();
    for (QWidget* w : tree->viewport()->findChildren<QWidget*>())
        if ((w->objectName() == "PropEdit" || w->objectName() == "PropCombo") && w->isVisible()) {
            w->setFocus();
            return w;
        }
    return nullptr;
}

// A grid over TPropFixtureObject; changes_ counts the grid's onChanged calls, one per value
// written back to the object.
class DrawObjectGrid : public ::testing::Test {
protected:
    void SetUp() override {
        grid_.resize(360, 420);
        grid_.SetObject(&fixture_);
        grid_.onChanged = [this](TSceneObject&) { ++changes_; };
        grid_.show();
        // Waiting for exposure makes visualRect and the viewport grab below give real geometry and
        // pixels.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid_));
    }
    // An index from IndexOf without a column is the value cell here: Shown("Pen.Color") reads
    // "$FF000000" from it, and Edit opens its editor.
    QModelIndex Row(const char* path) const { return grid_.Model()->IndexOf(path); }
    QString Shown(const char* path) const { return Row(path).data().toString(); }
    // Opens the row's editor as a user would: making the value cell current opens it.
    QWidget* Edit(const char* path) { return OpenEditor(grid_.Tree(), Row(path)); }

    TPropFixtureObject fixture_;
    TObjInspectorDO grid_;
    int changes_ = 0;
};

TEST_F(DrawObjectGrid, RowsNestingAndLook) {
    QTreeView* tree = grid_.Tree();
    EXPECT_EQ(tree->indentation(), 14);
    EXPECT_TRUE(tree->alternatingRowColors());
    EXPECT_EQ(grid_.Model()->columnCount(), 2);
    const auto& rows = PublishedProperties(fixture_);
    // The top-level rows follow PublishedProperties one for one, in order, with each value cell
    // showing the property's get() text.
    ASSERT_EQ(grid_.Model()->rowCount(), int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const QModelIndex name = grid_.Model()->index(i, 0);
        EXPECT_EQ(name.data().toString().toStdString(), rows[std::size_t(i)].name);
        EXPECT_EQ(grid_.Model()->index(i, 1).data().toString().toStdString(),
                  rows[std::size_t(i)].get(fixture_));
    }
    // Nested rows are shown open, one indentation step in.
    const QModelIndex pen = Row("Pen");
    ASSERT_TRUE(pen.isValid());
    // Expansion is asked of the column-0 index of the Pen row, where the tree keeps it.
    EXPECT_TRUE(tree->isExpanded(grid_.Model()->index(pen.row(), 0)));
    EXPECT_EQ(Shown("Pen.Color"), "$FF000000");
    // The name cells of a child and its parent differ in their left edge by exactly the tree's
    // 14-pixel indentation.
    EXPECT_EQ(tree->visualRect(grid_.Model()->IndexOf("Pen.Color", 0)).left() -
                  tree->visualRect(grid_.Model()->IndexOf("Pen", 0)).left(),
              14);
    // A group row such as Pen has no editable value of its own.
    EXPECT_FALSE(grid_.Model()->flags(Row("Pen")) & Qt::ItemIsEditable);
    EXPECT_EQ(Shown("Float"), "1235");

    // The colour's swatch: 13 × 13 at the start of the value cell, the colour over a
    // checker (a translucent green here).
    QApplication::processEvents();
    // Events are processed before the grab so pending paints are in the image.
    const QImage shot = tree->viewport()->grab().toImage();
    const QRect cell = tree->visualRect(Row("Color"));
    // The swatch starts 3 px into the cell, and 6 more reaches the middle of its 13 pixels. The
    // fixture's colour is 0x30, 0xFF, 0x88 at alpha 0x80, so green leads red by far even over the
    // checker.
    const QColor mid = shot.pixelColor(cell.left() + 3 + 6, cell.center().y());
    EXPECT_GT(mid.green(), mid.red() + 40) << mid.name().toStdString();
    EXPECT_GT(mid.green(), mid.blue());
    // A row of swatches for the list: red first, then green.
    const QRect list = tree->visualRect(Row("Colors"));
    EXPECT_GT(shot.pixelColor(list.left() + 3 + 6, list.center().y()).red(), 200);
    // The second swatch sits 15 px further on: 13 for the first swatch plus a 2-pixel gap.
    EXPECT_GT(shot.pixelColor(list.left() + 3 + 15 + 6, list.center().y()).green(), 120);
}

TEST_F(DrawObjectGrid, EnterCommitsEscapeRevertsAndUneditedRowsStay) {
    auto* edit = qobject_cast<QLineEdit*>(Edit("Integer"));
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    // selectAll first, so the typed text replaces the old value instead of adding to it.
    QTest::keyClicks(edit, "77");
    QTest::keyClick(edit, Qt::Key_Return);
    Settle();
    EXPECT_EQ(fixture_.integer, 77);
    // One commit gives exactly one onChanged call.
    EXPECT_EQ(changes_, 1);

    edit = qobject_cast<QLineEdit*>(Edit("Integer"));
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, "99");
    // Escape closes the editor without writing, so both the object and the shown text keep 77.
    QTest::keyClick(edit, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(fixture_.integer, 77);
    EXPECT_EQ(Shown("Integer"), "77");

    // 1234.56 shows as "1235"; confirming the shown text writes nothing back.
    edit = qobject_cast<QLineEdit*>(Edit("Float"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "1235");
    // Writing the shown "1235" back would change 1234.56 by 0.44; the unchanged text is not
    // parsed, so the value stays exact and changes_ stays 1.
    QTest::keyClick(edit, Qt::Key_Return);
    Settle();
    EXPECT_EQ(fixture_.real, 1234.56);
    EXPECT_EQ(changes_, 1);

    // Leaving the editor commits too.
    edit = qobject_cast<QLineEdit*>(Edit("Text"));
    ASSERT_NE(edit, nullptr);
    edit->setText("World");
    // Moving the current row closes the open editor, which commits it; Settle lets the queued
    // commit run.
    grid_.Tree()->setCurrentIndex(Row("Integer"));
    Settle();
    EXPECT_EQ(fixture_.text, "World");
}

TEST_F(DrawObjectGrid, TextARowRefusesKeepsTheOldValue) {
    auto* model = grid_.Model();
    const struct {
        const char* row;
        const char* text;
    } refused[] = {{"Float", "nan"},     {"Float", "inf"},  {"Float", "1e9"},
                   {"Integer", "12x"},   {"Color", "$XYZ"}, {"Point", "(1,"},
                   {"Points", "(1,2)x"}, {"Style", "Wavy"}, {"Flag", "maybe"}};
    for (const auto& r : refused) {
        // The property's text form is what the grid shows, so one string checks both the object
        // and the cell.
        const std::string before = GetProperty(fixture_, r.row);
        // Each refused text must make setData return false and leave the object and the cell
        // untouched.
        EXPECT_FALSE(model->setData(Row(r.row), QString(r.text))) << r.row << " " << r.text;
        EXPECT_EQ(GetProperty(fixture_, r.row), before) << r.row;
        EXPECT_EQ(Shown(r.row).toStdString(), before) << r.row;
    }
    // No refused text reached onChanged.
    EXPECT_EQ(changes_, 0);
    // The C locale whatever the user's: a decimal point, never a comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(model->setData(Row("Float"), QString("2.5")));
    EXPECT_EQ(fixture_.real, 2.5);
    EXPECT_EQ(Shown("Float"), "2.5");
    QLocale::setDefault(QLocale::c());
}

TEST_F(DrawObjectGrid, EditorsByType) {
    auto* style = qobject_cast<QComboBox*>(Edit("Style"));
    ASSERT_NE(style, nullptr);
    const TPropInfo* info = FindProperty(PublishedProperties(fixture_), "Style");
    ASSERT_EQ(style->count(), int(info->choices.size()));
    EXPECT_EQ(style->currentText(), "Dash");
    style->setCurrentIndex(style->findText("Dot"));
    // setCurrentIndex alone does not emit activated, so the signal a user's pick sends is raised
    // by hand.
    emit style->activated(style->currentIndex());
    // Dot is stored as 2 in the fixture's choice field.
    EXPECT_EQ(fixture_.choice, 2);
    // Moving away closes the combo box before the next editor opens.
    grid_.Tree()->setCurrentIndex(Row("Integer"));

    auto* font = qobject_cast<QComboBox*>(Edit("Font"));
    ASSERT_NE(font, nullptr);
    QStringList families;
    for (int i = 0; i < font->count(); ++i)
        families << font->itemText(i);
    QStringList sorted = families;
    sorted.sort(Qt::CaseInsensitive);
    sorted.removeDuplicates();
    // A sorted, de-duplicated copy equals the list only if the families came sorted without case
    // and without repeats.
    EXPECT_EQ(families, sorted);
    grid_.Tree()->setCurrentIndex(Row("Integer"));

    // "…" on a colour opens the chooser (with alpha); its answer is the new value.
    QColor offered;
    // The hook stands in for the colour dialog; it records the colour it is offered and answers a
    // fixed one.
    grid_.Delegate()->chooseColor = [&](QWidget*, const QColor& start) -> std::optional<QColor> {
        offered = start;
        return QColor(0x11, 0x22, 0x33, 0x44);
    };
    auto* color = qobject_cast<QLineEdit*>(Edit("Color"));
    ASSERT_NE(color, nullptr);
    QAction* more = color->findChild<QAction*>("actChooseColor");
    ASSERT_NE(more, nullptr);
    more->trigger();
    EXPECT_EQ(offered, QColor(0x30, 0xFF, 0x88, 0x80));
    // The packed value puts alpha 0x44 in the high byte, then red, green and blue, and the cell
    // shows the same eight hex digits.
    EXPECT_EQ(fixture_.color, 0x44112233u);
    EXPECT_EQ(Shown("Color"), "$44112233");
}

TEST_F(DrawObjectGrid, RefreshKeepsEditorsAndExpandedRows) {
    int resets = 0;
    QObject::connect(grid_.Model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    // Pen is collapsed first, so a refresh that rebuilt the rows would show up as an expanded Pen.
    grid_.Tree()->collapse(grid_.Model()->IndexOf("Pen", 0));
    // QPointer turns null if the editor is destroyed, so the check below tells a kept editor from
    // a rebuilt one.
    QPointer<QWidget> editor = Edit("Text");
    ASSERT_NE(editor, nullptr);
    // The fixture is changed directly, bypassing the grid; only RefreshValues can bring these
    // values into the cells.
    fixture_.integer = 5;
    fixture_.nestedWidth = 3;
    grid_.RefreshValues();
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(Shown("Integer"), "5");
    EXPECT_EQ(Shown("Pen.Width"), "3");
    EXPECT_TRUE(editor && editor->isVisible()); // the open editor survives
    EXPECT_FALSE(grid_.Tree()->isExpanded(grid_.Model()->IndexOf("Pen", 0)));
}

// --- in the window --------------------------------------------------------------------

class DrawObjectGridInWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The clipboard is emptied so a Ctrl+V inside an editor has nothing to paste.
        QApplication::clipboard()->clear();
        const TBitmap32 picture(400, 300, 0xFFFFFFFFu);
        d_.SetWorkPicture(&picture);
        d_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d_));
    }
    TfrmSpecialObj d_;
};

TEST_F(DrawObjectGridInWindow, InASplitterAndFollowingHandleDrags) {
    EXPECT_NE(qobject_cast<QSplitter*>(d_.Inspector()->parentWidget()), nullptr);
    TSceneObject* rect = d_.AddObject(TDrawKind::Rectangle);
    TObjInspectorDO* grid = d_.Inspector();
    ASSERT_EQ(grid->Object(), rect);
    // An object added without a popup point is shown at Left 20.
    EXPECT_EQ(grid->Model()->IndexOf("Left").data().toString(), "20");
    int resets = 0;
    QObject::connect(grid->Model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    // A drag of the body: the grid follows in place.
    TImgView32* view = d_.Image();
    // The press at picture point (60, 60) lands on the rectangle's body, not a handle.
    const QPoint from = view->BitmapToControl(QPoint(60, 60));
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    // The move carries the held left button in its buttons, so the view treats it as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(15, 5)),
                     view->mapToGlobal(QPointF(from + QPoint(15, 5))), Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, from + QPoint(15, 5));
    // The move by (15, 5) takes the rectangle from (20, 20) to (35, 25), and the grid's cell
    // updates without a model reset.
    EXPECT_EQ(rect->Position(), QPointF(35, 25));
    EXPECT_EQ(grid->Model()->IndexOf("Left").data().toString(), "35");
    EXPECT_EQ(resets, 0);

    // An edit in the grid moves the object.
    EXPECT_TRUE(grid->Model()->setData(grid->Model()->IndexOf("Width"), QString("150")));
    EXPECT_EQ(rect->Width(), 150.0);
}

TEST_F(DrawObjectGridInWindow, DelInsideAGridEditorEditsTheText) {
    TSceneObject* rect = d_.AddObject(TDrawKind::Rectangle);
    TObjInspectorDO* grid = d_.Inspector();
    QTreeView* tree = grid->Tree();
    const QModelIndex width = grid->Model()->IndexOf("Width");
    auto* edit = qobject_cast<QLineEdit*>(OpenEditor(tree, width));
    ASSERT_NE(edit, nullptr);
    edit->setCursorPosition(0);
    // Delete at position 0 removes the first character of the width text; the window's Del did not
    // act, since one object remains.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(d_.ObjectCount(), 1);
    // Ctrl+C with no selection copies nothing, and Ctrl+V then pastes the empty clipboard, so the
    // text stays "00".
    EXPECT_EQ(edit->text(), "00");
    QTest::keyClick(edit, Qt::Key_Return);
    Settle();
    // The "00" committed with Return is read as a width of 0.
    EXPECT_EQ(rect->Width(), 0.0); // "00"
}

} // namespace
